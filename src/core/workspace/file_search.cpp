// search_files: a window of loads in flight over the storage's own loader.
#include "core/workspace/file_search.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "core/storage/folder_storage.h"
#include "core/workspace/folder_search.h"

namespace tsry {
namespace {

// One load in flight, shared with its loader thread, which may outlive the
// search when the search ends early.
struct PendingLoad {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool ok = false;
    Rope text;  // written only by the loader thread until done is set
};

std::shared_ptr<PendingLoad> start_load(const StorageBackend& storage, const std::string& path) {
    auto pending = std::make_shared<PendingLoad>();
    storage.load(path, [pending](LoadEvent event) {
        if (auto* chunk = std::get_if<LoadEvent::Chunk>(&event.value)) {
            pending->text.append(chunk->text);
            return;
        }
        std::lock_guard lock(pending->mutex);
        pending->done = true;
        pending->ok = std::holds_alternative<LoadEvent::Done>(event.value);
        if (!pending->ok) pending->text = Rope();
        pending->ended.notify_all();
    });
    return pending;
}

// Waits for the load's end; the text when it succeeded.
std::optional<Rope> finish_load(PendingLoad& pending) {
    std::unique_lock lock(pending.mutex);
    pending.ended.wait(lock, [&] { return pending.done; });
    if (!pending.ok) return std::nullopt;
    return std::move(pending.text);
}

}  // namespace

std::optional<std::vector<FileMatches>> search_files(const StorageBackend& storage,
                                                     const std::vector<std::string>& paths,
                                                     std::string_view query, bool case_sensitive,
                                                     size_t max,
                                                     const std::function<bool()>& cancelled) {
    // A local folder is read directly, with no loader thread or rope per file.
    if (const auto* folder = dynamic_cast<const FolderStorage*>(&storage))
        return search_folder(folder->root(), paths, query, case_sensitive, max, cancelled);
    std::vector<FileMatches> found;
    if (query.empty() || max == 0) {
        if (cancelled && cancelled()) return std::nullopt;
        return found;
    }
    size_t total = 0;
    std::deque<std::shared_ptr<PendingLoad>> window;
    size_t next_load = 0;
    for (size_t i = 0; i < paths.size() && total < max; ++i) {
        if (cancelled && cancelled()) return std::nullopt;
        while (next_load < paths.size() && window.size() < kSearchLoadsInFlight)
            window.push_back(start_load(storage, paths[next_load++]));
        std::shared_ptr<PendingLoad> pending = std::move(window.front());
        window.pop_front();
        std::optional<Rope> text = finish_load(*pending);
        if (!text) continue;
        std::vector<TextMatch> matches = find_in_rope(*text, query, case_sensitive, max - total);
        if (matches.empty()) continue;
        total += matches.size();
        found.push_back(FileMatches{paths[i], std::move(matches)});
    }
    return found;
}

}  // namespace tsry
