// open_beneath on openat2, or on a walk of the components for kernels
// without it.
#include "platform/files/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace tsry {

namespace {

std::atomic<bool> walk_forced{false};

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
    int at = dir.fd();
    FileHandle held;  // the folder reached so far, once below dir
    size_t start = 0;
    std::string name;
    for (;;) {
        size_t end = relative.find('/', start);
        bool last = end == std::string_view::npos;
        name.assign(relative.substr(start, last ? std::string_view::npos : end - start));
        start = end + 1;
        if (name == "..") return Err{IoError::from_errno(EXDEV)};
        if (name.empty() || name == ".") {
            if (!last) continue;
            name = ".";
        }
        const bool item_itself = (flags & O_NOFOLLOW) != 0;
        if (!last || ((flags & O_DIRECTORY) != 0 && !item_itself)) {
            // The item itself, then what it is: a link swapped in after the
            // open cannot make a folder of it.
            FileHandle next(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!next.is_open()) return Err{IoError::from_errno(errno)};
            struct stat st;
            if (::fstat(next.fd(), &st) != 0) return Err{IoError::from_errno(errno)};
            if (S_ISLNK(st.st_mode)) return Err{IoError::from_errno(ELOOP)};
            if (!S_ISDIR(st.st_mode)) return Err{IoError::from_errno(ENOTDIR)};
            if (last) {
                if ((flags & O_PATH) != 0) return next;
                // "." of the folder opened is that folder, whatever its name now holds.
                FileHandle folder(::openat(next.fd(), ".", flags | O_CLOEXEC));
                if (!folder.is_open()) return Err{IoError::from_errno(errno)};
                return folder;
            }
            held = std::move(next);
            at = held.fd();
            continue;
        }
        FileHandle file(::openat(at, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
        if (!file.is_open()) return Err{IoError::from_errno(refused(errno, at, name))};
        if (!item_itself && (flags & O_PATH) != 0) {
            // O_PATH with O_NOFOLLOW opens a link itself instead of failing.
            struct stat st;
            if (::fstat(file.fd(), &st) != 0) return Err{IoError::from_errno(errno)};
            if (S_ISLNK(st.st_mode)) return Err{IoError::from_errno(ELOOP)};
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

Result<FileHandle> open_beneath(const FileHandle& dir, std::string_view relative, int flags,
                                BeneathLinks links) {
    switch (beneath_resolver()) {
        case BeneathResolver::Kernel: {
            FileHandle file(open_kernel(dir.fd(), relative, flags, links));
            if (!file.is_open()) return Err{IoError::from_errno(errno)};
            return file;
        }
        case BeneathResolver::Walk:
            return open_walk(dir, relative, flags);
    }
    return Err{IoError::from_errno(EINVAL)};
}

}  // namespace tsry
