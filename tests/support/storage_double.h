// A StorageBackend for tests: files and folders in memory (or the calls
// forwarded to another storage), with failures and holds a test sets per
// operation.
//
//   auto storage = std::make_shared<StorageDouble>();       // in memory
//   auto storage = std::make_shared<StorageDouble>(inner);  // over another storage
//   storage->put_file("notes/a.md", "# A\n");
//   storage->fail(StorageOp::WriteAtomically, errno_error(EACCES));
//   storage->fail_at(StorageOp::ListDir, "locked", error);   // only for that path
//   storage->hold(StorageOp::WriteAtomically);   // calls wait for release()
//   storage->wait_until_held(StorageOp::WriteAtomically);
//   storage->release(StorageOp::WriteAtomically);
//   storage->hold_reports();   // the inner watch's reports wait (its thread with them)
//   storage->wait_until_report_held();
//   storage->release_reports();
//
// A held operation blocks the thread that calls it until release, except
// load, which returns at once as every load does: its events are delivered
// by release, on the releasing thread. Unheld in-memory loads deliver their
// events before load returns. Every call is recorded (calls(), count()).
//
// In memory, paths follow the workspace path rules (either separator, "."
// and empty components ignored, ".." and prefixes refused); a write or
// create needs its parent folder, a rename never replaces, a delete takes a
// folder with everything in it. watch() returns a handle; notify() calls the
// callbacks of the handles still alive.
#pragma once

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/storage_backend.h"
#include "core/storage/workspace_path.h"
#include "platform/watcher/watcher.h"
#include "support/errno_error.h"

namespace tsry {

enum class StorageOp : uint8_t {
    Load,
    WriteAtomically,
    ListDir,
    Watch,
    Rename,
    Delete,
    Create,
    SaveIfUnchanged,
};

// One call as the double received it.
struct StorageCall {
    StorageOp op = StorageOp::Load;
    std::string path;        // the path (rename: the source)
    std::string to;          // rename: the target
    std::string text;        // write_atomically, save_if_unchanged: the text to write
    bool is_folder = false;  // create
};

class StorageDouble final : public StorageBackend {
  public:
    using Match = std::function<bool(const StorageCall&)>;

    StorageDouble() : state_(std::make_shared<State>()) {}
    explicit StorageDouble(std::shared_ptr<const StorageBackend> inner) : StorageDouble() {
        state_->inner = std::move(inner);
    }

    // --- the files (in memory only)

    // A file with that text; its folders are made as needed.
    void put_file(std::string_view path, std::string_view text) {
        std::lock_guard lock(state_->mutex);
        std::string key = key_of(path);
        make_parents(*state_, key);
        state_->files[key] = std::string(text);
    }
    void put_folder(std::string_view path) {
        std::lock_guard lock(state_->mutex);
        std::string key = key_of(path);
        make_parents(*state_, key);
        state_->folders.insert(key);
    }
    std::optional<std::string> file(std::string_view path) const {
        std::lock_guard lock(state_->mutex);
        auto it = state_->files.find(key_of(path));
        if (it == state_->files.end()) return std::nullopt;
        return it->second;
    }
    bool has_folder(std::string_view path) const {
        std::lock_guard lock(state_->mutex);
        return state_->folders.count(key_of(path)) > 0;
    }

    // Text of each load event: the file in pieces of at most this many bytes
    // (cut at character boundaries); 0, the default: one piece.
    void set_load_piece_bytes(size_t bytes) {
        std::lock_guard lock(state_->mutex);
        state_->piece_bytes = bytes;
    }

    // --- failures

    // Calls of op fail with error: every call, or those that match.
    void fail(StorageOp op, IoError error, Match match = {}) {
        std::lock_guard lock(state_->mutex);
        state_->failures.push_back({op, std::move(error), std::move(match)});
    }
    // Calls of op on that path (compared as a path) fail with error.
    void fail_at(StorageOp op, std::string path, IoError error) {
        fail(op, std::move(error),
             [path = std::move(path)](const StorageCall& c) { return same_path(c.path, path); });
    }
    void clear_failures() {
        std::lock_guard lock(state_->mutex);
        state_->failures.clear();
    }

    // --- holds

    // Calls of op (all, or those that match) wait until release(op).
    void hold(StorageOp op, Match match = {}) {
        std::lock_guard lock(state_->mutex);
        state_->holds[op] = match ? std::move(match) : [](const StorageCall&) { return true; };
    }
    // Waits until a call of op is held; false when none came within limit.
    bool wait_until_held(StorageOp op,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, limit, [&] { return state_->waiting[op] > 0; });
    }
    // Lets the held calls of op go on (and later ones pass): held loads
    // deliver their events now, on this thread.
    void release(StorageOp op) {
        std::vector<PendingLoad> loads;
        {
            std::lock_guard lock(state_->mutex);
            state_->holds.erase(op);
            if (op == StorageOp::Load) {
                loads.swap(state_->held_loads);
                state_->waiting[op] = 0;
            }
        }
        state_->changed.notify_all();
        for (PendingLoad& l : loads) run_load(l.path, std::move(l.on_event));
    }

    // --- the reports of watches over the inner storage

    // The next report of such a watch, and all after it, wait on the
    // watcher's thread until release_reports: the thread then reads no
    // changes from the system, which pile up there.
    void hold_reports() {
        std::lock_guard lock(state_->mutex);
        state_->reports_held = true;
    }
    // Waits until a report is held; false when none came within limit.
    bool wait_until_report_held(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, limit, [&] { return state_->reports_waiting > 0; });
    }
    void release_reports() {
        {
            std::lock_guard lock(state_->mutex);
            state_->reports_held = false;
        }
        state_->changed.notify_all();
    }

    // --- what happened

    std::vector<StorageCall> calls() const {
        std::lock_guard lock(state_->mutex);
        return state_->calls;
    }
    size_t count(StorageOp op) const {
        std::lock_guard lock(state_->mutex);
        size_t n = 0;
        for (const StorageCall& c : state_->calls) n += c.op == op ? 1 : 0;
        return n;
    }

    // Calls every live watch callback with the change, on this thread; a
    // path alone is reported as modified.
    void notify(const WatchChange& change) const {
        std::vector<WatchCallback> callbacks;
        {
            std::lock_guard lock(state_->mutex);
            for (const auto& [id, cb] : state_->watches) callbacks.push_back(cb);
        }
        for (const WatchCallback& cb : callbacks) cb(change);
    }
    void notify(const std::string& relative) const {
        notify(WatchChange{WatchChange::Kind::Modified, relative});
    }
    // Watch handles still alive.
    size_t live_watches() const {
        std::lock_guard lock(state_->mutex);
        return state_->watches.size();
    }

    // --- StorageBackend

    void load(std::string_view relative, LoadCallback on_event) const override {
        StorageCall call = call_of(StorageOp::Load, std::string(relative));
        {
            std::lock_guard lock(state_->mutex);
            state_->calls.push_back(call);
            auto hold = state_->holds.find(StorageOp::Load);
            if (hold != state_->holds.end() && hold->second(call)) {
                state_->held_loads.push_back({call.path, std::move(on_event)});
                ++state_->waiting[StorageOp::Load];
                state_->changed.notify_all();
                return;
            }
        }
        run_load(call.path, std::move(on_event));
    }

    Status<> write_atomically(std::string_view relative, const Rope& text) const override {
        StorageCall call =
            call_of(StorageOp::WriteAtomically, std::string(relative), {}, text.to_string());
        if (auto e = enter(call)) return Err{std::move(*e)};
        if (state_->inner) return state_->inner->write_atomically(relative, text);
        std::lock_guard lock(state_->mutex);
        return write_file(*state_, call.path, call.text);
    }

    Result<std::vector<FolderEntry>> list_dir(std::string_view relative) const override {
        StorageCall call = call_of(StorageOp::ListDir, std::string(relative));
        if (auto e = enter(call)) return Err{std::move(*e)};
        if (state_->inner) return state_->inner->list_dir(relative);
        std::lock_guard lock(state_->mutex);
        RelativePath parsed = parse_relative_path(relative);
        if (relative.empty() || !parsed.relative) return Err{relative_required()};
        std::string key = clean_relative_path(parsed);
        if (!exists_folder(*state_, key)) return Err{errno_error(ENOENT)};
        std::vector<FolderEntry> out;
        for (const std::string& f : state_->folders)
            if (is_child(f, key)) out.push_back({f, true});
        for (const auto& [f, text] : state_->files)
            if (is_child(f, key)) out.push_back({f, false});
        return out;
    }

    Result<WatchHandle> watch(WatchCallback on_change) const override {
        StorageCall call = call_of(StorageOp::Watch);
        if (auto e = enter(call)) return Err{std::move(*e)};
        if (state_->inner) {
            return state_->inner->watch(
                [state = state_, on_change = std::move(on_change)](const WatchChange& c) {
                    {
                        std::unique_lock lock(state->mutex);
                        if (state->reports_held) {
                            ++state->reports_waiting;
                            state->changed.notify_all();
                            state->changed.wait(lock, [&] { return !state->reports_held; });
                            --state->reports_waiting;
                        }
                    }
                    on_change(c);
                });
        }
        std::lock_guard lock(state_->mutex);
        uint64_t id = ++state_->next_watch;
        state_->watches.emplace(id, std::move(on_change));
        return WatchHandle(std::make_unique<Watch>(state_, id));
    }

    Status<> rename(std::string_view from, std::string_view to) const override {
        StorageCall call = call_of(StorageOp::Rename, std::string(from), std::string(to));
        if (auto e = enter(call)) return Err{std::move(*e)};
        if (state_->inner) return state_->inner->rename(from, to);
        std::lock_guard lock(state_->mutex);
        auto a = item_key(from);
        if (!a) return Err{a.error()};
        auto b = item_key(to);
        if (!b) return Err{b.error()};
        State& s = *state_;
        bool is_file = s.files.count(*a) > 0;
        if (!is_file && !s.folders.count(*a)) return Err{errno_error(ENOENT)};
        if (s.files.count(*b) || s.folders.count(*b)) return Err{errno_error(EEXIST)};
        if (!exists_folder(s, parent_of(*b))) return Err{errno_error(ENOENT)};
        if (!is_file && path_at_or_under(*b, *a)) return Err{errno_error(EINVAL)};
        move_tree(s, *a, *b);
        return ok_unit();
    }

    Status<> delete_path(std::string_view relative) const override {
        StorageCall call = call_of(StorageOp::Delete, std::string(relative));
        if (auto e = enter(call)) return Err{std::move(*e)};
        if (state_->inner) return state_->inner->delete_path(relative);
        std::lock_guard lock(state_->mutex);
        auto key = item_key(relative);
        if (!key) return Err{key.error()};
        State& s = *state_;
        if (!s.files.count(*key) && !s.folders.count(*key)) return Err{errno_error(ENOENT)};
        std::erase_if(s.files, [&](const auto& f) { return path_at_or_under(f.first, *key); });
        std::erase_if(s.folders, [&](const auto& f) { return path_at_or_under(f, *key); });
        return ok_unit();
    }

    Status<> create(std::string_view relative, NewItem item) const override {
        const bool is_folder = item == NewItem::Folder;
        StorageCall call = call_of(StorageOp::Create, std::string(relative), {}, {}, is_folder);
        if (auto e = enter(call)) return Err{std::move(*e)};
        if (state_->inner) return state_->inner->create(relative, item);
        std::lock_guard lock(state_->mutex);
        auto key = item_key(relative);
        if (!key) return Err{key.error()};
        State& s = *state_;
        if (s.files.count(*key) || s.folders.count(*key)) return Err{errno_error(EEXIST)};
        if (!exists_folder(s, parent_of(*key))) return Err{errno_error(ENOENT)};
        if (is_folder) {
            s.folders.insert(*key);
        } else {
            s.files[*key] = "";
        }
        return ok_unit();
    }

    Result<SaveCheck> save_if_unchanged(std::string_view relative, const Rope& new_text,
                                        const Rope& expected) const override {
        StorageCall call =
            call_of(StorageOp::SaveIfUnchanged, std::string(relative), {}, new_text.to_string());
        if (auto e = enter(call)) return Err{std::move(*e)};
        if (state_->inner) return state_->inner->save_if_unchanged(relative, new_text, expected);
        std::lock_guard lock(state_->mutex);
        auto key = item_key(relative);
        if (!key) return Err{key.error()};
        auto it = state_->files.find(*key);
        if (it == state_->files.end()) return Err{errno_error(ENOENT)};
        if (it->second != expected.to_string()) return SaveCheck{Rope::from_text(it->second)};
        it->second = call.text;
        return SaveCheck{};
    }

    // Versions are known only of the storage under it; in memory there are none.
    Result<FileVersion> file_version(std::string_view relative) const override {
        if (state_->inner) return state_->inner->file_version(relative);
        return StorageBackend::file_version(relative);
    }

  private:
    static StorageCall call_of(StorageOp op, std::string path = {}, std::string to = {},
                               std::string text = {}, bool is_folder = false) {
        StorageCall c;
        c.op = op;
        c.path = std::move(path);
        c.to = std::move(to);
        c.text = std::move(text);
        c.is_folder = is_folder;
        return c;
    }

    struct Failure {
        StorageOp op;
        IoError error;
        Match match;  // empty: every call
    };
    struct PendingLoad {
        std::string path;
        LoadCallback on_event;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::shared_ptr<const StorageBackend> inner;  // null: in memory
        std::map<std::string, std::string> files;     // clean relative path -> text
        std::set<std::string> folders;                // clean relative paths; "" is the root
        std::vector<Failure> failures;
        std::map<StorageOp, Match> holds;
        std::map<StorageOp, int> waiting;  // calls held now
        std::vector<PendingLoad> held_loads;
        std::vector<StorageCall> calls;
        std::map<uint64_t, WatchCallback> watches;
        uint64_t next_watch = 0;
        size_t piece_bytes = 0;
        bool reports_held = false;  // watch reports over the inner storage wait
        int reports_waiting = 0;    // reports waiting now
    };

    // Ends its watch when the handle is dropped.
    class Watch final : public RecursiveWatcher {
      public:
        Watch(std::shared_ptr<State> state, uint64_t id) : state_(std::move(state)), id_(id) {}
        ~Watch() override {
            std::lock_guard lock(state_->mutex);
            state_->watches.erase(id_);
        }

      private:
        std::shared_ptr<State> state_;
        uint64_t id_;
    };

    // Records the call, waits while it is held, and gives the failure set
    // for it, if any.
    std::optional<IoError> enter(const StorageCall& call) const {
        std::unique_lock lock(state_->mutex);
        State& s = *state_;
        s.calls.push_back(call);
        auto held = [&] {
            auto h = s.holds.find(call.op);
            return h != s.holds.end() && h->second(call);
        };
        if (held()) {
            ++s.waiting[call.op];
            s.changed.notify_all();
            s.changed.wait(lock, [&] { return !held(); });
            --s.waiting[call.op];
        }
        for (const Failure& f : s.failures)
            if (f.op == call.op && (!f.match || f.match(call))) return f.error;
        return std::nullopt;
    }

    void run_load(const std::string& path, LoadCallback on_event) const {
        StorageCall call = call_of(StorageOp::Load, path);
        std::optional<IoError> failure;
        std::optional<std::string> text;
        size_t piece = 0;
        {
            std::lock_guard lock(state_->mutex);
            for (const Failure& f : state_->failures)
                if (f.op == StorageOp::Load && (!f.match || f.match(call))) {
                    failure = f.error;
                    break;
                }
            if (!failure && !state_->inner) {
                auto key = item_key(path);
                if (!key) {
                    failure = key.error();
                } else if (auto it = state_->files.find(*key); it != state_->files.end()) {
                    text = it->second;
                } else {
                    failure = errno_error(ENOENT);
                }
            }
            piece = state_->piece_bytes;
        }
        if (failure) {
            on_event(LoadEvent{LoadEvent::Failed{std::move(*failure)}});
            return;
        }
        if (state_->inner) {
            state_->inner->load(path, std::move(on_event));
            return;
        }
        size_t at = 0;
        while (at < text->size()) {
            size_t end = piece == 0 ? text->size() : std::min(text->size(), at + piece);
            while (end < text->size() && (static_cast<uint8_t>((*text)[end]) & 0xC0) == 0x80) ++end;
            on_event(LoadEvent{LoadEvent::Chunk{Rope::from_text(text->substr(at, end - at))}});
            at = end;
        }
        on_event(LoadEvent{LoadEvent::Done{}});
    }

    static IoError relative_required() {
        return IoError::make(IoErrorKind::InvalidInput, "A workspace-relative path is required");
    }
    static std::string key_of(std::string_view path) {
        return clean_relative_path(parse_relative_path(path));
    }
    // The key of a file or folder path: not the root, not outside it.
    static Result<std::string> item_key(std::string_view path) {
        RelativePath parsed = parse_relative_path(path);
        if (path.empty() || !parsed.relative) return Err{relative_required()};
        if (parsed.names.empty())
            return Err{IoError::make(IoErrorKind::InvalidInput,
                                     "The workspace root cannot be changed as a file")};
        return clean_relative_path(parsed);
    }
    static std::string parent_of(const std::string& key) {
        size_t slash = key.rfind('/');
        return slash == std::string::npos ? std::string() : key.substr(0, slash);
    }
    static bool is_child(const std::string& path, const std::string& folder) {
        return !path.empty() && parent_of(path) == folder;
    }
    static bool exists_folder(const State& s, const std::string& key) {
        return key.empty() || s.folders.count(key) > 0;
    }
    static void make_parents(State& s, const std::string& key) {
        for (std::string p = parent_of(key); !p.empty(); p = parent_of(p)) s.folders.insert(p);
    }
    static Status<> write_file(State& s, const std::string& path, const std::string& text) {
        auto key = item_key(path);
        if (!key) return Err{key.error()};
        if (s.folders.count(*key)) return Err{errno_error(EISDIR)};
        if (!exists_folder(s, parent_of(*key))) return Err{errno_error(ENOENT)};
        s.files[*key] = text;
        return ok_unit();
    }
    // The same place under to of a path at or under from.
    static std::string moved(const std::string& path, const std::string& from,
                             const std::string& to) {
        return to + path.substr(from.size());
    }
    static void move_tree(State& s, const std::string& from, const std::string& to) {
        std::map<std::string, std::string> files;
        std::set<std::string> folders;
        for (auto it = s.files.begin(); it != s.files.end();) {
            if (!path_at_or_under(it->first, from)) {
                ++it;
                continue;
            }
            files.emplace(moved(it->first, from, to), std::move(it->second));
            it = s.files.erase(it);
        }
        for (auto it = s.folders.begin(); it != s.folders.end();) {
            if (!path_at_or_under(*it, from)) {
                ++it;
                continue;
            }
            folders.insert(moved(*it, from, to));
            it = s.folders.erase(it);
        }
        s.files.merge(files);
        s.folders.merge(folders);
    }

    std::shared_ptr<State> state_;
};

}  // namespace tsry
