// Opening beneath a folder: a path relative to an open folder is resolved
// without ever leaving that folder, whatever another program renames or
// swaps meanwhile.
//
// Linux (beneath_linux.cpp): the check and the open are one system call;
// Linux 5.6 and later do it themselves (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_MAGICLINKS); on an older kernel the components are walked, each
// opened relative to the one before with O_NOFOLLOW, so no link is followed
// (beneath_resolver.h chooses).
//
// Windows (beneath_win32.cpp): the item is opened relative to the folder's
// handle (NtCreateFile with a root directory), and the final path of the
// handle so opened is then compared with the folder's: a junction or link on
// the way that leads out of the folder is refused after the open and the
// handle closed before anything was done with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "platform/files/files.h"

namespace tsry {

enum class BeneathLinks : uint8_t {
    Follow,  // links that stay beneath are followed (Linux: on the walk refused)
    Refuse,  // a link anywhere on the way is refused
};

// What is opened.
enum class BeneathOpen : uint8_t {
    ReadFile,    // a regular file for reading, shared with other programs'
                 // reads, writes and renames, never blocking on the open: a
                 // FIFO, device or socket fails with "This is not a regular
                 // file", a folder with the system's error
    ListFolder,  // a folder for listing and flushing
    Folder,      // a folder to make, open and move items in
    Item,        // the item itself, for its metadata: a link at the end is
                 // not followed
};

// Opens relative (plain names joined by "/"; "" names dir itself) beneath
// dir. A path leading out of dir, through a link or "..", fails with the
// system's error such that is_beneath_refusal holds, and so does a refused
// link, and (Linux) an absolute link, even one pointing back inside.
Result<FileHandle> open_beneath(const FileHandle& dir, std::string_view relative, BeneathOpen what,
                                BeneathLinks links);

// True when err is open_beneath's refusal of a path that would lead out of
// the folder or through a link where none may be.
bool is_beneath_refusal(const IoError& err);

}  // namespace tsry
