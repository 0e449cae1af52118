// The overlay's search threads: go to file, find in this file, find and
// replace and search the workspace (search_workspace_thread), jump to heading
// (search_document_thread) and open recent folder (recent_folders_thread).
// Each owns copies and shared read-only snapshots, shares only the atomic
// search counter and the message channel with the UI thread, gives up as soon
// as the counter has moved past its generation, and posts SearchResults.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/buffer/rope.h"
#include "core/markdown/markdown_index.h"
#include "core/storage/storage_backend.h"
#include "ui/state/app_message.h"
#include "ui/state/overlay.h"

namespace tsry {

// Whether a path names an existing folder (after links).
using FolderExists = std::function<bool(const std::string& folder)>;

// One recent folder's row, or none: the open workspace folder (component by
// component), a folder that no longer exists and a folder the query does not
// match are left out.
std::optional<OverlayEntry> recent_row(const std::string& folder, std::string_view query,
                                       const std::optional<std::string>& workspace_root,
                                       const FolderExists& exists);

// The kept recent folders in stored order.
std::vector<OverlayEntry> recent_rows(std::span<const std::string> folders, std::string_view query,
                                      const std::optional<std::string>& workspace_root,
                                      const FolderExists& exists);

using SearchCounter = std::shared_ptr<const std::atomic<uint64_t>>;

// The active document as a search sees it.
struct DocumentSnapshot {
    Rope text;         // shared with the document
    std::string path;  // relative; empty for an untitled note
};

struct SearchRequest {
    AppProxy proxy;
    OverlayKind kind;
    std::string query;
    std::optional<DocumentSnapshot> document;               // none: no active document
    std::shared_ptr<const std::vector<std::string>> files;  // the workspace's Markdown files
    SearchCounter counter;                                  // the shared search counter
    uint64_t generation = 0;                                // this search's
    std::shared_ptr<const StorageBackend> storage;          // null without a workspace
    bool match_case = false;
};

struct HeadingsRequest {
    AppProxy proxy;
    std::string query;
    HeadingMap headings;  // a copy of the active document's (shares structure)
    SearchCounter counter;
    uint64_t generation = 0;
};

struct RecentRequest {
    AppProxy proxy;
    std::string query;
    std::vector<std::string> folders;           // the recent folders, stored order
    std::optional<std::string> workspace_root;  // the open workspace, left out
    SearchCounter counter;
    uint64_t generation = 0;
    FolderExists exists;  // the check on disk (the file system in the program)
};

// The rows of a search, or none once it was superseded (the counter moved).
std::optional<std::vector<OverlayEntry>> search_rows(const SearchRequest& request);
std::optional<std::vector<OverlayEntry>> heading_rows(const HeadingsRequest& request);
std::optional<std::vector<OverlayEntry>> recent_folder_rows(const RecentRequest& request);

// Thread bodies: post SearchResults {rows, generation} unless superseded.
void search_workspace_thread(const SearchRequest& request);
void search_document_thread(const HeadingsRequest& request);
void recent_folders_thread(const RecentRequest& request);

// Whether path names an existing folder, following links.
bool folder_exists_on_disk(const std::string& path);

}  // namespace tsry
