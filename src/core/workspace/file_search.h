// Searching many files of a storage: the workspace search. A local folder
// (FolderStorage) is searched by search_folder, which reads the files
// itself; any other storage has every file loaded through it, with a few
// loads in flight at once. Either way the results come in file order,
// exactly as one load and search after another would give them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_backend.h"
#include "core/workspace/text_search.h"

namespace tsry {

// The hits in one file.
struct FileMatches {
    std::string path;                // relative to the storage root
    std::vector<TextMatch> matches;  // never empty, in text order
};

// Loads kept in flight ahead of the file being searched.
inline constexpr size_t kSearchLoadsInFlight = 4;

// Finds query (as find_in_rope does) in each of paths, in order, with at most
// max matches in all; files without a match are left out, and a file that
// cannot be loaded is skipped. An empty query gives no files. cancelled (may
// be empty) is called on the calling thread: by the loading path before each
// file, by search_folder as it starts and every 2 ms; when it answers true
// the search ends and gives none. Loads already started then finish on
// their own threads and are dropped.
std::optional<std::vector<FileMatches>> search_files(const StorageBackend& storage,
                                                     const std::vector<std::string>& paths,
                                                     std::string_view query, bool case_sensitive,
                                                     size_t max,
                                                     const std::function<bool()>& cancelled);

}  // namespace tsry
