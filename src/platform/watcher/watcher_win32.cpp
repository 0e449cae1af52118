// The folder watcher on Win32: ReadDirectoryChangesW on the watched folder
// (with bWatchSubtree for the recursive watch), overlapped, on a thread of
// its own that waits on the read and on a stop event, so dropping the
// watcher ends it at once. Each name a read reports becomes one event on the
// folder's path joined with the name: added and renamed-to names are
// created, removed and renamed-from names removed, the rest modified. A read
// that comes back empty or with ERROR_NOTIFY_ENUM_DIR lost events: that is
// reported as a failure.
//
// Supports: the recursive watch and the one-folder watch, the folder
// opened by its path and then checked (its final path) to lie below the
// root. Does not: report what a folder moved into the tree already held
// (Windows reports the folder alone).
//
// Under wine a recursive watch reports changes in the watched folder and in
// folders made after the watch began, but not in folders that existed
// before it; a folder renamed is still reported under its old name, and a
// folder moved out of the tree goes on being reported.
#include <windows.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "base/check.h"
#include "platform/files/files_win32.h"
#include "platform/files/os_error.h"
#include "platform/files/shown_path.h"
#include "platform/watcher/watcher.h"

namespace tsry {

namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                          FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                          FILE_NOTIFY_CHANGE_CREATION | FILE_NOTIFY_CHANGE_ATTRIBUTES;
constexpr DWORD kBufferBytes = 64 * 1024;  // the most a network share takes

// What a watch covers.
enum class WatchDepth : uint8_t {
    Tree,    // the folder and everything below it (bWatchSubtree)
    Folder,  // the folder alone
};

// What the thread uses; shared with the watcher so that one dropped inside
// its own handler (on this very thread) leaves it alive.
struct WatchState {
    std::string folder;  // the watched folder's path, as events name it
    HANDLE dir = INVALID_HANDLE_VALUE;
    HANDLE stop = nullptr;
    HANDLE ready = nullptr;  // the overlapped read's event
    HANDLE armed = nullptr;  // set once the first read is under way (or could not start)
    WatchDepth depth = WatchDepth::Tree;
    WatchHandler handler;
    std::atomic<bool> stopping = false;

    ~WatchState() {
        if (dir != INVALID_HANDLE_VALUE) CloseHandle(dir);
        if (stop) CloseHandle(stop);
        if (ready) CloseHandle(ready);
        if (armed) CloseHandle(armed);
    }
};

WatchEventKind kind_of(DWORD action) {
    switch (action) {
        case FILE_ACTION_ADDED:
        case FILE_ACTION_RENAMED_NEW_NAME:
            return WatchEventKind::Create;
        case FILE_ACTION_REMOVED:
        case FILE_ACTION_RENAMED_OLD_NAME:
            return WatchEventKind::Remove;
        case FILE_ACTION_MODIFIED:
            return WatchEventKind::Modify;
        default:
            return WatchEventKind::Other;
    }
}

void run(const std::shared_ptr<WatchState>& state) {
    std::vector<DWORD> buffer(kBufferBytes / sizeof(DWORD));  // DWORD-aligned, as the call needs
    const BOOL subtree = state->depth == WatchDepth::Tree ? TRUE : FALSE;
    while (!state->stopping.load()) {
        OVERLAPPED read{};
        read.hEvent = state->ready;
        ResetEvent(state->ready);
        const BOOL reading = ReadDirectoryChangesW(state->dir, buffer.data(), kBufferBytes, subtree,
                                                   kFilter, nullptr, &read, nullptr);
        // Changes are kept for the handle from its first read on: the
        // watcher is not started before that.
        SetEvent(state->armed);
        if (!reading) {
            const DWORD err = GetLastError();
            if (err == ERROR_NOTIFY_ENUM_DIR) {
                state->handler(WatchFailure{"Changes in " + shown_path(state->folder) +
                                            " were lost: too many at once"});
                continue;
            }
            state->handler(WatchFailure{"Cannot watch " + shown_path(state->folder) + ": " +
                                        os_error(static_cast<int>(err)).message});
            return;
        }
        const HANDLE waits[2] = {state->ready, state->stop};
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        DWORD got = 0;
        if (woke != WAIT_OBJECT_0) {
            // Stopped: the read is cancelled and its end awaited, so that
            // the buffer is not written after the thread is gone.
            CancelIoEx(state->dir, &read);
            GetOverlappedResult(state->dir, &read, &got, TRUE);
            return;
        }
        if (!GetOverlappedResult(state->dir, &read, &got, FALSE)) {
            const DWORD err = GetLastError();
            if (err == ERROR_NOTIFY_ENUM_DIR)
                got = 0;
            else if (err == ERROR_OPERATION_ABORTED)
                return;
            else {
                state->handler(WatchFailure{"Cannot watch " + shown_path(state->folder) + ": " +
                                            os_error(static_cast<int>(err)).message});
                return;
            }
        }
        if (state->stopping.load()) return;
        if (got == 0) {
            state->handler(WatchFailure{"Changes in " + shown_path(state->folder) +
                                        " were lost: too many at once"});
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (DWORD at = 0;;) {
            const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + at);
            const std::wstring_view name(info->FileName, info->FileNameLength / sizeof(wchar_t));
            WatchEvent event{kind_of(info->Action),
                             {join_path(state->folder, win32::narrow(name))}};
            state->handler(WatchNotice(std::move(event)));
            if (state->stopping.load()) return;
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    }
}

class Win32Watcher final : public RecursiveWatcher {
  public:
    explicit Win32Watcher(std::shared_ptr<WatchState> state) : state_(std::move(state)) {
        try {
            thread_ = std::thread([s = state_] { run(s); });
        } catch (const std::system_error&) {
            invariant_failed("cannot start the folder watcher's thread");
        }
        // Whatever changes once this returns is reported. The read is made
        // on the watcher's own thread, which outlives it: the I/O of a
        // thread that ends is cancelled.
        WaitForSingleObject(state_->armed, INFINITE);
    }
    ~Win32Watcher() override {
        state_->stopping.store(true);
        SetEvent(state_->stop);
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();  // dropped inside its own handler: the thread ends by itself
        } else {
            thread_.join();
        }
    }

  private:
    std::shared_ptr<WatchState> state_;
    std::thread thread_;
};

IoError cannot_watch(const std::string& folder, const IoError& why) {
    return IoError::make(IoErrorKind::Other,
                         "Cannot watch " + shown_path(folder) + ": " + why.message);
}

Result<std::unique_ptr<RecursiveWatcher>> start(const std::string& root, const std::string& folder,
                                                WatchDepth depth, WatchHandler handler) {
    auto state = std::make_shared<WatchState>();
    state->folder = folder;
    state->depth = depth;
    state->handler = std::move(handler);
    state->dir =
        CreateFileW(win32::system_path(folder).c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (state->dir == INVALID_HANDLE_VALUE) return Err{cannot_watch(folder, last_os_error())};
    // The folder opened must be the one below the root that was asked for,
    // not one a junction put in its place.
    auto root_at = canonical_path(root);
    if (!root_at) return Err{cannot_watch(folder, root_at.error())};
    auto reached = win32::final_path(state->dir);
    if (!reached) return Err{cannot_watch(folder, reached.error())};
    auto wanted = relative_path_below(folder, root);
    if (!wanted || relative_path_below(join_path(*root_at, *wanted), *reached) != "") {
        return Err{cannot_watch(folder, os_error(ERROR_CANT_RESOLVE_FILENAME))};
    }
    state->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state->armed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!state->stop || !state->ready || !state->armed) {
        return Err{cannot_watch(folder, last_os_error())};
    }
    return std::unique_ptr<RecursiveWatcher>(std::make_unique<Win32Watcher>(std::move(state)));
}

}  // namespace

Result<std::unique_ptr<RecursiveWatcher>> watch_recursively(const std::string& root,
                                                            WatchHandler handler) {
    return start(root, root, WatchDepth::Tree, std::move(handler));
}

Result<std::unique_ptr<RecursiveWatcher>> watch_one_folder(const std::string& root,
                                                           std::string_view relative_folder,
                                                           WatchHandler handler) {
    const std::string folder = relative_folder.empty() ? root : join_path(root, relative_folder);
    return start(root, folder, WatchDepth::Folder, std::move(handler));
}

}  // namespace tsry
