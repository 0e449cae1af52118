// Acting on a checked place beneath the root: the workspace path rules
// (workspace_path.h) decide where an operation acts, and the operation
// reaches that place from a handle of the root, never by its absolute path.
// The place's folder held no link when it was checked, so a link met on the
// way now was put there since (a folder swapped for a link): it is refused
// (platform/files/beneath.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"
#include "core/storage/workspace_path.h"
#include "platform/files/beneath.h"
#include "platform/files/files.h"

namespace tsry {

// What an opened place folder is for.
enum class FolderAccess : uint8_t {
    Items,    // only to make, open and move items in
    Listing,  // also for listing and flushing
};

// The place's folder opened beneath the root. A refusal gives
// PermissionDenied "Path leaves the workspace".
Result<OpenFolder> open_place_folder(const RootPlace& place, FolderAccess access);

// The place itself opened beneath the root as what says.
Result<FileHandle> open_place(const RootPlace& place, BeneathOpen what);

}  // namespace tsry
