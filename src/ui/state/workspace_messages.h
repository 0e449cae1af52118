// Messages about the workspace folder: its watch, listings, scans and file
// operations, and outside files resolved to a folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/storage/storage_backend.h"

namespace tsry {

// A workspace file operation and the subject of its result; paths are
// relative to the workspace root.
namespace fileop {
struct CreateNote {
    std::string path;
};
struct CreateFolder {
    std::string path;
};
struct Rename {
    std::string from;
    std::string to;
};
struct Delete {
    std::string path;
};
}  // namespace fileop
using FileOperation =
    std::variant<fileop::CreateNote, fileop::CreateFolder, fileop::Rename, fileop::Delete>;

namespace msg {

struct WorkspaceWatchStarted {
    WatchHandle watcher;
    uint64_t generation = 0;  // workspace generation
};

// An item was created, modified or removed under the workspace.
struct WorkspaceChanged {
    std::string path;  // relative to the workspace root; empty when changes were missed
    uint64_t generation = 0;
    WatchChange::Kind kind = WatchChange::Kind::Modified;
};

// The listing of one tree folder, or why it could not be listed (the UI
// thread keeps one listing per folder under way, so a failure must answer too).
struct FolderListed {
    std::string folder;                // relative folder path
    std::vector<FolderEntry> entries;  // filtered and sorted
    uint64_t generation = 0;
    std::optional<IoError> error;  // set when the folder could not be listed
};

struct WorkspaceScanned {
    std::shared_ptr<const std::vector<std::string>> files;  // relative Markdown paths
    uint64_t generation = 0;
};

struct FileOperationDone {
    std::optional<std::string> error;  // unset on success
    FileOperation operation;
    uint64_t generation = 0;
};

// Files opened from outside together (one drop, or the one file of the open
// dialog or the command line), in their order: where each lives, as
// (canonical folder, file name), or none when it cannot be opened (missing,
// unreadable, or a file of another machine).
struct OutsideFileResolved {
    struct File {
        std::string path;  // as given; empty for a file of another machine
        std::optional<std::pair<std::string, std::string>> location;
    };
    std::vector<File> files;
};

}  // namespace msg
}  // namespace tsry
