// What a reported change under the workspace can alter: the scan's list of
// notes, or a tree listing of the folder that holds the item. The watch
// reports the temporary file and the rename of every save, and a save of a
// note that is already listed changes neither; most of those reports need
// no scan or listing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_backend.h"

namespace tsry {

// Whether the change can make scan_workspace answer otherwise than
// `last_scan`, its last answer. Items the scan never sees (inside or named as
// a folder it does not enter, and no Markdown name) cannot; nor can a
// modified note it listed, or a note it listed that is reported as created
// while no scan is under way (one under way may have listed its folder before
// the note came back).
bool change_reaches_scan(const WatchChange& change, const std::vector<std::string>& last_scan,
                         bool scan_running);

// Whether the change can make a listing of its folder, as the tree shows it
// (names beginning with "." left out), differ from `listing`: not for such
// names, nor for a modified item the listing holds, nor for a created one it
// holds while no listing of the folder is under way.
bool change_reaches_listing(const WatchChange& change, const std::vector<FolderEntry>& listing,
                            bool listing_running);

}  // namespace tsry
