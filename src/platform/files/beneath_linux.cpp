// open_beneath on openat2, or on a walk of the components for kernels
// without it.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/files/beneath.h"
#include "platform/files/beneath_resolver.h"
#include "platform/files/files_posix.h"
#include "platform/files/os_error.h"

namespace tsry {

namespace {

std::atomic<bool> walk_forced = false;

bool kernel_has_openat2() {
    static const bool has = [] {
        struct open_how how {};
        how.flags = O_PATH | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH;
        long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
        if (fd >= 0) {
            ::close(static_cast<int>(fd));
            return true;
        }
        // ENOSYS before 5.6; EPERM from a sandbox whose filter does not know the call.
        return errno != ENOSYS && errno != EPERM;
    }();
    return has;
}

int open_kernel(int dir, std::string_view relative, int flags, BeneathLinks links) {
    const std::string path(relative.empty() ? std::string_view(".") : relative);
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    if (links == BeneathLinks::Refuse) how.resolve |= RESOLVE_NO_SYMLINKS;
    for (int attempt = 0;; ++attempt) {
        long fd = ::syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how);
        // EAGAIN: a rename raced a ".." and the kernel could not rule out an
        // escape; trying again is what it asks for.
        if (fd >= 0 || (errno != EINTR && errno != EAGAIN) || attempt == 16) {
            return static_cast<int>(fd);
        }
    }
}

// The errno of an open of name in the folder at that failed with err: a link
// where none may be gives ELOOP (O_DIRECTORY alone would say ENOTDIR).
int refused(int err, int at, const std::string& name) {
    if (err != ENOTDIR && err != ELOOP) return err;
    struct stat st;
    if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return ELOOP;
    return err;
}

Result<FileHandle> open_walk(const FileHandle& dir, std::string_view relative, int flags) {
    int at = fd_of(dir);
    FileHandle held;  // the folder reached so far, once below dir
    size_t start = 0;
    std::string name;
    for (;;) {
        size_t end = relative.find('/', start);
        bool last = end == std::string_view::npos;
        name.assign(relative.substr(start, last ? std::string_view::npos : end - start));
        start = end + 1;
        if (name == "..") return Err{os_error(EXDEV)};
        if (name.empty() || name == ".") {
            if (!last) continue;
            name = ".";
        }
        const bool item_itself = (flags & O_NOFOLLOW) != 0;
        if (!last || ((flags & O_DIRECTORY) != 0 && !item_itself)) {
            // The item itself, then what it is: a link swapped in after the
            // open cannot make a folder of it.
            FileHandle next = adopt_fd(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!next.is_open()) return Err{last_os_error()};
            struct stat st;
            if (::fstat(fd_of(next), &st) != 0) return Err{last_os_error()};
            if (S_ISLNK(st.st_mode)) return Err{os_error(ELOOP)};
            if (!S_ISDIR(st.st_mode)) return Err{os_error(ENOTDIR)};
            if (last) {
                if ((flags & O_PATH) != 0) return next;
                // "." of the folder opened is that folder, whatever its name now holds.
                FileHandle folder = adopt_fd(::openat(fd_of(next), ".", flags | O_CLOEXEC));
                if (!folder.is_open()) return Err{last_os_error()};
                return folder;
            }
            held = std::move(next);
            at = fd_of(held);
            continue;
        }
        FileHandle file = adopt_fd(::openat(at, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
        if (!file.is_open()) return Err{os_error(refused(errno, at, name))};
        if (!item_itself && (flags & O_PATH) != 0) {
            // O_PATH with O_NOFOLLOW opens a link itself instead of failing.
            struct stat st;
            if (::fstat(fd_of(file), &st) != 0) return Err{last_os_error()};
            if (S_ISLNK(st.st_mode)) return Err{os_error(ELOOP)};
        }
        return file;
    }
}

}  // namespace

BeneathResolver beneath_resolver() {
    if (walk_forced.load(std::memory_order_relaxed) || !kernel_has_openat2()) {
        return BeneathResolver::Walk;
    }
    return BeneathResolver::Kernel;
}

void force_beneath_walk(bool on) {
    walk_forced.store(on, std::memory_order_relaxed);
}

namespace {

int flags_for(BeneathOpen what) {
    switch (what) {
        // O_NONBLOCK keeps the open of a FIFO without a writer from waiting
        // forever; it is cleared again once the file is seen to be regular.
        case BeneathOpen::ReadFile:
            return O_RDONLY | O_NONBLOCK | O_NOCTTY;
        case BeneathOpen::ListFolder:
            return O_RDONLY | O_DIRECTORY;
        case BeneathOpen::Folder:
            return O_PATH | O_DIRECTORY;
        case BeneathOpen::Item:
            return O_PATH | O_NOFOLLOW;
    }
    return O_PATH;
}

Result<FileHandle> open_flags(const FileHandle& dir, std::string_view relative, int flags,
                              BeneathLinks links) {
    switch (beneath_resolver()) {
        case BeneathResolver::Kernel: {
            FileHandle file = adopt_fd(open_kernel(fd_of(dir), relative, flags, links));
            if (!file.is_open()) return Err{last_os_error()};
            return file;
        }
        case BeneathResolver::Walk:
            return open_walk(dir, relative, flags);
    }
    return Err{os_error(EINVAL)};
}

}  // namespace

Result<FileHandle> open_beneath(const FileHandle& dir, std::string_view relative, BeneathOpen what,
                                BeneathLinks links) {
    auto opened = open_flags(dir, relative, flags_for(what), links);
    if (!opened || what != BeneathOpen::ReadFile) return opened;
    return regular_for_reading(std::move(*opened));
}

bool is_beneath_refusal(const IoError& err) {
    return err.os_code && (*err.os_code == EXDEV || *err.os_code == ELOOP);
}

}  // namespace tsry
