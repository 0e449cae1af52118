// The threads behind the workspace folder: its scan, folder listings, its
// watch and the file operations of the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/storage/storage_backend.h"
#include "ui/state/app_message.h"

namespace tsry {

struct WorkspaceJob {
    AppProxy proxy;
    std::shared_ptr<const StorageBackend> storage;  // the workspace storage
    uint64_t generation = 0;                        // the workspace generation
};

// Posts WorkspaceScanned with every Markdown file of the workspace.
void scan_workspace_thread(const WorkspaceJob& job);

// Lists one folder, keeps folders and Markdown files whose names do not
// begin with ".", sorts them for the tree and posts FolderListed; a folder
// that cannot be listed posts FolderListed with the error (the UI thread
// shows its text alone).
void list_folder_thread(const WorkspaceJob& job, const std::string& folder);

// Starts the recursive watch of the workspace and posts
// WorkspaceWatchStarted, or Status "File watching unavailable: {}".
void watch_workspace_thread(const WorkspaceJob& job);

// Runs the file operation and posts FileOperationDone.
void file_operation_thread(const WorkspaceJob& job, const FileOperation& operation);

// A watch callback posting WorkspaceChanged for every changed path.
WatchCallback watch_callback(AppProxy proxy, uint64_t generation);

}  // namespace tsry
