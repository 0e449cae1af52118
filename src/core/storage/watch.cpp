// watch and WatchHandle.
#include "core/storage/watch.h"

#include "core/storage/folder_storage.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"

namespace tsry {

WatchHandle::WatchHandle(std::unique_ptr<RecursiveWatcher> watcher)
    : watcher_(std::move(watcher)) {}
WatchHandle::WatchHandle(WatchHandle&&) noexcept = default;
WatchHandle& WatchHandle::operator=(WatchHandle&&) noexcept = default;
WatchHandle::~WatchHandle() = default;

void watch_event_filter(const std::string& canonical_root, const WatchCallback& on_change,
                        const WatchNotice& notice) {
    // Any notice that is not a WatchEvent is a watcher failure, reported as Missed with an empty
    // path.
    const auto* event = std::get_if<WatchEvent>(&notice);
    if (!event) {
        // Lost events are a change nobody can name: the owner looks again.
        on_change(WatchChange{WatchChange::Kind::Missed, {}});
        return;
    }
    WatchChange::Kind kind;
    switch (event->kind) {
        case WatchEventKind::Create:
            kind = WatchChange::Kind::Created;
            break;
        case WatchEventKind::Modify:
            kind = WatchChange::Kind::Modified;
            break;
        case WatchEventKind::Remove:
            kind = WatchChange::Kind::Removed;
            break;
        // Kinds other than create, modify and remove give no callback at all.
        default:
            return;
    }
    for (const std::string& path : event->paths) {
        // Each path is cut below canonical_root: root "/w", path "/w/notes/a.md" gives
        // "notes/a.md". Paths outside give none, the root gives "", and both are skipped, so one
        // event may give zero or several callbacks.
        std::optional<std::string> relative = relative_path_below(path, canonical_root);
        if (!relative || relative->empty() || !names_are_addressable(*relative)) continue;
        on_change(WatchChange{kind, std::move(*relative)});
    }
}

Result<WatchHandle> FolderStorage::watch(WatchCallback on_change) const {
    // watch_event_filter strips this canonical root from each reported path; it and on_change are
    // captured by value because the lambda runs on the watcher's thread after this returns.
    auto root = canonical_path(root_);
    if (!root) return Err{std::move(root).error()};
    auto watcher = watch_recursively(
        *root, [root = *root, on_change = std::move(on_change)](const WatchNotice& notice) {
            watch_event_filter(root, on_change, notice);
        });
    if (!watcher) return Err{std::move(watcher).error()};
    return WatchHandle(std::move(*watcher));
}

// Default for storages that cannot watch one folder; both arguments are ignored.
Result<WatchHandle> StorageBackend::watch_folder(std::string_view, WatchCallback) const {
    return Err{IoError::make(IoErrorKind::Other, "This storage cannot watch a single folder")};
}

Result<WatchHandle> FolderStorage::watch_folder(std::string_view relative_folder,
                                                WatchCallback on_change) const {
    auto root = canonical_path(root_);
    if (!root) return Err{std::move(root).error()};
    // folder stays empty when relative_folder names the root; otherwise the path rules check it
    // and the place's folder and name, joined, are watched.
    std::string folder;
    if (!names_root(relative_folder)) {
        auto place = place_workspace_path(root_, relative_folder);
        if (!place) return Err{std::move(place).error()};
        folder = place->relative();
    }
    auto watcher = watch_one_folder(
        *root, folder, [root = *root, on_change = std::move(on_change)](const WatchNotice& notice) {
            watch_event_filter(root, on_change, notice);
        });
    if (!watcher) return Err{std::move(watcher).error()};
    return WatchHandle(std::move(*watcher));
}

}  // namespace tsry
