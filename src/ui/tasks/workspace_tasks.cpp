/*
 * Worker bodies for the workspace folder: a full scan for Markdown files, single-folder listings
 * filtered and sorted for the tree, the recursive watch, and the tree's file operations. Every
 * reply carries the job's workspace generation, which names the workspace the work was started
 * for. Each body reports through the proxy alone and returns nothing.
 */
#include "ui/tasks/workspace_tasks.h"

#include <algorithm>

#include "base/overloaded.h"
#include "core/storage/workspace_path.h"
#include "core/workspace/markdown_path.h"
#include "core/workspace/path_order.h"
#include "core/workspace/scan.h"

namespace tsry {

namespace {

bool shown_in_tree(const FolderEntry& e) {
    // Hidden names are dropped first, so a folder such as ".git" is left out even though it is a
    // directory.
    if (split_at_last_slash(e.path).name.starts_with('.')) return false;
    return e.is_dir || is_markdown_path(e.path);
}

}  // namespace

void scan_workspace_thread(const WorkspaceJob& job) {
    // Wrapped as a shared immutable list, so several holders such as search requests can keep it
    // without copying.
    auto files = std::make_shared<const std::vector<std::string>>(scan_workspace(*job.storage));
    job.proxy.post(msg::WorkspaceScanned{std::move(files), job.generation});
}

void list_folder_thread(const WorkspaceJob& job, const std::string& folder) {
    auto listed = job.storage->list_dir(folder);
    if (!listed) {
        // A failure still posts FolderListed, with no entries and the error, so the folder's
        // listing request gets an answer.
        job.proxy.post(msg::FolderListed{folder, {}, job.generation, listed.error()});
        return;
    }
    std::vector<FolderEntry> entries = std::move(*listed);
    std::erase_if(entries, [](const FolderEntry& e) { return !shown_in_tree(e); });
    // The stable sort keeps the backend's order among entries that compare_tree_entries ranks as
    // equal.
    std::stable_sort(entries.begin(), entries.end(), compare_tree_entries);
    job.proxy.post(msg::FolderListed{folder, std::move(entries), job.generation, std::nullopt});
}

void watch_workspace_thread(const WorkspaceJob& job) {
    // The callback is bound to this generation, so every change it reports names the workspace
    // that started the watch.
    auto watch = job.storage->watch(watch_callback(job.proxy, job.generation));
    if (!watch) {
        job.proxy.post(msg::Status{"File watching unavailable: " + watch.error().display()});
        return;
    }
    job.proxy.post(msg::WorkspaceWatchStarted{std::move(*watch), job.generation});
}

void file_operation_thread(const WorkspaceJob& job, const FileOperation& operation) {
    const StorageBackend& s = *job.storage;
    // One call per operation kind; a new kind does not compile until it has
    // its own (none may fall through to another's, least of all the delete).
    Status<> done = std::visit(
        overloaded{
            [&](const fileop::CreateNote& op) { return s.create(op.path, NewItem::File); },
            [&](const fileop::CreateFolder& op) { return s.create(op.path, NewItem::Folder); },
            [&](const fileop::Rename& op) { return s.rename(op.from, op.to); },
            [&](const fileop::Delete& op) { return s.delete_path(op.path); },
        },
        operation);
    std::optional<std::string> error;
    // Success leaves error unset; the operation is posted back in either case, so the reply names
    // what was done.
    if (!done) error = done.error().display();
    job.proxy.post(msg::FileOperationDone{std::move(error), operation, job.generation});
}

WatchCallback watch_callback(AppProxy proxy, uint64_t generation) {
    return [proxy = std::move(proxy), generation](const WatchChange& change) {
        // Every change is forwarded unfiltered, Missed ones included.
        proxy.post(msg::WorkspaceChanged{change.path, generation, change.kind});
    };
}

}  // namespace tsry
