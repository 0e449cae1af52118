// Recursive watcher on inotify. inotify watches single folders, so every
// folder of the tree gets its own watch; folders created or moved in are added
// as they appear (and what they already hold is reported, since it may have
// been made before the watch existed), and a folder moved within the tree
// keeps its watches with their paths updated. One thread per watcher waits on
// the inotify descriptor and on an eventfd that stops it.
//
// inotify adds a watch by path. Each folder is opened beneath the watched
// root first, no link followed (platform/files/beneath.h), and the watch is
// added through /proc/self/fd of that descriptor and the folder read from
// it, so a folder swapped for a link to another place meanwhile is never
// watched or read: the path names the folder that was opened.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "base/check.h"
#include "base/name_text.h"
#include "platform/files/beneath.h"
#include "platform/files/files_posix.h"
#include "platform/watcher/watcher.h"

namespace tsry {

namespace {

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK;

// What a watch covers.
enum class WatchDepth : uint8_t {
    Tree,    // the root and every folder below it
    Folder,  // the root folder alone
};

// Why a folder's watches are added.
enum class Added : uint8_t {
    AtStart,   // the watch's start: a failure at the folder itself is the
               // caller's, and what the tree holds is not news
    Appeared,  // a folder created or moved in: every item found in it is
               // reported as created, since it may have been made before
               // its watch existed
};

std::string errno_text(int err) {
    char buf[256];
    return strerror_r(err, buf, sizeof buf);
}

// Everything the watcher thread uses; shared with the handle so that a handle
// dropped inside the handler (on this very thread) leaves it alive.
struct WatchState {
    std::string root;  // absolute path of the watched root
    FileHandle root_dir;
    int inotify_fd = -1;
    int stop_fd = -1;
    std::atomic<bool> stopping = false;
    WatchDepth depth = WatchDepth::Tree;
    WatchHandler handler;
    std::unordered_map<int, std::string> folders;  // watch descriptor -> absolute folder path
    std::vector<WatchNotice> pending;              // notices waiting to be handed out

    ~WatchState() {
        if (inotify_fd >= 0) ::close(inotify_fd);
        if (stop_fd >= 0) ::close(stop_fd);
    }

    void emit(WatchEventKind kind, std::string path) {
        WatchEvent event{kind, {std::move(path)}};
        pending.emplace_back(std::in_place_type<WatchEvent>, std::move(event));
    }

    void fail(std::string message) {
        WatchFailure failure{std::move(message)};
        pending.emplace_back(std::in_place_type<WatchFailure>, std::move(failure));
    }

    // The folder (absolute, at or below root) opened beneath the root for
    // reading, or the errno why not.
    int open_folder(const std::string& folder, FileHandle& out) const {
        std::string_view relative;
        if (folder.size() > root.size()) {
            relative = std::string_view(folder).substr(root.size() + (root == "/" ? 0 : 1));
        }
        auto opened =
            open_beneath(root_dir, relative, BeneathOpen::ListFolder, BeneathLinks::Refuse);
        if (!opened) return opened.error().os_code.value_or(EIO);
        out = std::move(*opened);
        return 0;
    }

    // Adds the watch of an open folder, through its descriptor.
    int add_watch(const FileHandle& dir, const std::string& folder) const {
        const std::string by_fd = "/proc/self/fd/" + std::to_string(fd_of(dir));
        int wd = ::inotify_add_watch(inotify_fd, by_fd.c_str(), kWatchMask);
        if (wd < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
            // No /proc: the path, which a swap in this instant could redirect.
            wd = ::inotify_add_watch(inotify_fd, folder.c_str(), kWatchMask | IN_DONT_FOLLOW);
        }
        return wd;
    }

    // Watches folder and, for a tree, every folder below it. Returns the
    // errno of watching start itself at the start (0 when that worked);
    // failures below it, or of a folder that appeared, become notices.
    int add_tree(const std::string& start, Added added) {
        const bool report_contents = added == Added::Appeared;
        const bool recursive = depth == WatchDepth::Tree;
        std::vector<std::string> todo{start};
        bool first = true;
        while (!todo.empty()) {
            std::string folder = std::move(todo.back());
            todo.pop_back();
            FileHandle dir_fd;
            int err = open_folder(folder, dir_fd);
            int wd = err == 0 ? add_watch(dir_fd, folder) : -1;
            if (err == 0 && wd < 0) err = errno;
            bool is_root = first;
            first = false;
            if (wd < 0) {
                // A link where a folder was is no folder to watch.
                if (err == ELOOP) err = ENOTDIR;
                // The watched root itself failing is the caller's error to report.
                if (is_root && !report_contents) return err;
                // Gone again, or not a folder after all: nothing to watch.
                if (err == ENOENT || err == ENOTDIR) continue;
                if (err == ENOSPC) {
                    fail("Cannot watch " + folder +
                         ": the limit of watched folders is reached (fs.inotify.max_user_watches)");
                } else {
                    fail("Cannot watch " + folder + ": " + errno_text(err));
                }
                continue;
            }
            folders[wd] = folder;
            if (!recursive && !report_contents) continue;  // nothing below is watched
            DIR* dir = ::fdopendir(fd_of(dir_fd));
            if (!dir) continue;
            release_native_handle(dir_fd);  // the enumeration owns it now
            while (struct dirent* ent = ::readdir(dir)) {
                std::string_view name(ent->d_name);
                if (name == "." || name == "..") continue;
                std::string path = folder + "/" + ent->d_name;
                if (report_contents) emit(WatchEventKind::Create, path);
                bool is_dir = ent->d_type == DT_DIR;
                if (ent->d_type == DT_UNKNOWN) {
                    struct stat st;
                    is_dir = ::fstatat(::dirfd(dir), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                             S_ISDIR(st.st_mode);
                }
                if (is_dir && recursive) todo.push_back(std::move(path));
            }
            ::closedir(dir);
        }
        return 0;
    }

    // Forgets the watches of folder and everything below it, returning them.
    std::vector<int> detach_tree(const std::string& folder) {
        std::vector<int> wds;
        for (auto it = folders.begin(); it != folders.end();) {
            const std::string& p = it->second;
            bool inside = p == folder ||
                          (p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
                           p[folder.size()] == '/');
            if (inside) {
                wds.push_back(it->first);
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
        return wds;
    }

    void handle_batch(const char* buf, size_t len) {
        // Folders moved away in this batch, by cookie, until the matching
        // "moved to" shows whether they stayed inside the tree.
        std::unordered_map<uint32_t, std::vector<int>> moved_away;
        for (size_t off = 0; off < len;) {
            const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + off);
            off += sizeof(struct inotify_event) + ev->len;
            if (ev->mask & IN_Q_OVERFLOW) {
                fail("Too many changes at once; some were missed");
                continue;
            }
            if (ev->mask & IN_IGNORED) {
                folders.erase(ev->wd);
                continue;
            }
            auto it = folders.find(ev->wd);
            if (it == folders.end() || ev->len == 0) continue;
            std::string path = it->second + "/" + ev->name;
            bool is_dir = ev->mask & IN_ISDIR;
            if (ev->mask & (IN_CREATE | IN_MOVED_TO)) {
                emit(WatchEventKind::Create, path);
                if (is_dir && depth == WatchDepth::Tree) add_tree(path, Added::Appeared);
            }
            if (ev->mask & IN_MOVED_FROM) {
                emit(WatchEventKind::Remove, path);
                if (is_dir) {
                    auto wds = detach_tree(path);
                    moved_away[ev->cookie].insert(moved_away[ev->cookie].end(), wds.begin(),
                                                  wds.end());
                }
            }
            if (ev->mask & IN_DELETE) emit(WatchEventKind::Remove, path);
            if (ev->mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE)) {
                emit(WatchEventKind::Modify, path);
            }
        }
        // A folder that moved within the tree was watched again under its new
        // path (same descriptors); the others left the tree.
        for (auto& [cookie, wds] : moved_away) {
            for (int wd : wds) {
                if (!folders.count(wd)) ::inotify_rm_watch(inotify_fd, wd);
            }
        }
    }

    void flush() {
        std::vector<WatchNotice> out;
        out.swap(pending);
        for (const WatchNotice& notice : out) {
            if (stopping.load()) return;
            handler(notice);
        }
    }

    void run() {
        flush();
        alignas(struct inotify_event) char buf[64 * 1024];
        while (!stopping.load()) {
            struct pollfd fds[2] = {{inotify_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
            int n = ::poll(fds, 2, -1);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail("Watcher stopped: " + errno_text(errno));
                flush();
                return;
            }
            if (fds[1].revents != 0 || stopping.load()) return;
            if (!(fds[0].revents & POLLIN)) continue;
            ssize_t got = ::read(inotify_fd, buf, sizeof buf);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                fail("Watcher stopped: " + errno_text(errno));
                flush();
                return;
            }
            handle_batch(buf, static_cast<size_t>(got));
            flush();
        }
    }
};

class InotifyWatcher final : public RecursiveWatcher {
  public:
    InotifyWatcher(std::shared_ptr<WatchState> state) : state_(std::move(state)) {
        try {
            thread_ = std::thread([s = state_] { s->run(); });
        } catch (const std::system_error&) {
            invariant_failed("cannot start the file watcher thread");
        }
    }

    ~InotifyWatcher() override {
        state_->stopping.store(true);
        uint64_t one = 1;
        [[maybe_unused]] ssize_t w = ::write(state_->stop_fd, &one, sizeof one);
        if (thread_.get_id() == std::this_thread::get_id()) {
            // Dropped from inside the handler: the thread ends by itself once
            // the handler returns, and keeps the state alive until then.
            thread_.detach();
        } else {
            thread_.join();
        }
    }

  private:
    std::shared_ptr<WatchState> state_;
    std::thread thread_;
};

}  // namespace

namespace {

Result<std::unique_ptr<RecursiveWatcher>> start_watch(const std::string& root,
                                                      const std::string& start, WatchDepth depth,
                                                      WatchHandler handler) {
    auto state = std::make_shared<WatchState>();
    state->root = root;
    state->root_dir = adopt_fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!state->root_dir.is_open()) {
        return Err{IoError::make(IoErrorKind::Other,
                                 "Cannot watch " + name_text(start) + ": " + errno_text(errno))};
    }
    state->depth = depth;
    state->handler = std::move(handler);
    state->inotify_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (state->inotify_fd < 0) {
        return Err{IoError::make(IoErrorKind::Other,
                                 "Cannot start the file watcher: " + errno_text(errno))};
    }
    state->stop_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->stop_fd < 0) {
        return Err{IoError::make(IoErrorKind::Other,
                                 "Cannot start the file watcher: " + errno_text(errno))};
    }
    if (int err = state->add_tree(start, Added::AtStart)) {
        return Err{IoError::make(IoErrorKind::Other,
                                 "Cannot watch " + name_text(start) + ": " + errno_text(err))};
    }
    return std::unique_ptr<RecursiveWatcher>(new InotifyWatcher(std::move(state)));
}

}  // namespace

Result<std::unique_ptr<RecursiveWatcher>> watch_recursively(const std::string& root,
                                                            WatchHandler handler) {
    return start_watch(root, root, WatchDepth::Tree, std::move(handler));
}

Result<std::unique_ptr<RecursiveWatcher>> watch_one_folder(const std::string& root,
                                                           std::string_view relative_folder,
                                                           WatchHandler handler) {
    std::string folder = root;
    if (!relative_folder.empty()) {
        if (folder.back() != '/') folder.push_back('/');
        folder.append(relative_folder);
    }
    return start_watch(root, folder, WatchDepth::Folder, std::move(handler));
}

}  // namespace tsry
