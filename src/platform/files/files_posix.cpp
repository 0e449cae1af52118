// The file calls of files.h on POSIX (Linux): descriptors, the *at calls
// relative to an open folder, errno and strerror_r. Names are bytes; they are
// passed on as they are.
#include "platform/files/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/files.h"
#include "platform/files/native_handle.h"
#include "platform/files/os_error.h"

namespace tsry {

// Marking the handle empty after closing makes a second call, or the destructor, do nothing.
// Otherwise a descriptor number the system has since reused elsewhere could be closed.
void FileHandle::close() {
    if (native_ != kNone) {
        // The descriptor is gone whatever close reports; EINTR must not be retried on Linux.
        ::close(static_cast<int>(native_));
        native_ = kNone;
    }
}

// errno values with no case of their own, such as ENOTDIR, EISDIR or ENOSPC, fall to Other.
// is_missing_error reads os_code rather than this kind, so ENOTDIR still counts as missing. EROFS
// maps to PermissionDenied, like a missing write permission.
IoErrorKind os_error_kind(int code) {
    switch (code) {
        case ENOENT:
            return IoErrorKind::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return IoErrorKind::PermissionDenied;
        case EEXIST:
            return IoErrorKind::AlreadyExists;
        case EINVAL:
        case ENAMETOOLONG:
            return IoErrorKind::InvalidInput;
        case EPIPE:
            return IoErrorKind::BrokenPipe;
        case EINTR:
            return IoErrorKind::Interrupted;
        default:
            return IoErrorKind::Other;
    }
}

IoError os_error(int code) {
    char buf[256];
    // GNU strerror_r may return a static string instead of filling buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    // The raw code goes along as os_code beside the mapped kind and the text.
    return IoError::system(os_error_kind(code), text, code);
}

IoError last_os_error() {
    // Must run straight after the failing call, before any other call can change errno.
    return os_error(errno);
}

IoError access_denied_error() {
    return os_error(EACCES);
}

Result<std::string> canonical_path(const std::string& path) {
    // With a null buffer realpath allocates with malloc. The result is copied into the string,
    // then freed.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return Err{last_os_error()};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

static FileInfo info_from_stat(const struct stat& st) {
    FileInfo info;
    info.is_dir = S_ISDIR(st.st_mode);
    info.is_regular = S_ISREG(st.st_mode);
    // True only when no write bit is set for owner, group or others: 0444 gives true, 0644 gives
    // false. The caller's own rights play no part.
    info.read_only = (st.st_mode & 0222) == 0;
    return info;
}

Result<FileInfo> file_info(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder reports is_dir, and a link to nothing fails with
    // ENOENT.
    if (::stat(path.c_str(), &st) != 0) return Err{last_os_error()};
    return info_from_stat(st);
}

bool is_missing_error(const IoError& err) {
    // ENOTDIR arises when a path component is a file, so nothing can exist below it. An error
    // without os_code is never a missing one.
    return err.os_code && (*err.os_code == ENOENT || *err.os_code == ENOTDIR);
}

Result<FileHandle> open_folder(const std::string& path) {
    // O_PATH opens the folder as a location only: no read permission is needed, and the descriptor
    // serves as the base for the *at calls and fstat. O_DIRECTORY fails with ENOTDIR when path is
    // not a folder.
    FileHandle dir = adopt_fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.is_open()) return Err{last_os_error()};
    return dir;
}

Result<FileInfo> item_info_at(const FileHandle& folder, const std::string& name, AtLink link) {
    struct stat st;
    // Stay passes AT_SYMLINK_NOFOLLOW, so a link is described itself, and a link whose target is
    // gone still counts as an existing item.
    const int flags = link == AtLink::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(fd_of(folder), name.c_str(), &st, flags) != 0) {
        return Err{last_os_error()};
    }
    return info_from_stat(st);
}

static FileIdentity identity_from_stat(const struct stat& st) {
    FileIdentity id;
    // The modification time is kept to the nanosecond, so two saves of equal size within one
    // second still differ when their nanoseconds do.
    id.volume = st.st_dev;
    id.index = st.st_ino;
    id.size = static_cast<uint64_t>(st.st_size);
    id.mtime_sec = st.st_mtim.tv_sec;
    id.mtime_nsec = st.st_mtim.tv_nsec;
    return id;
}

Result<FileIdentity> identity_of(const FileHandle& file) {
    struct stat st;
    // fstat describes the file the handle was opened on, even after its name was renamed or
    // replaced.
    if (::fstat(fd_of(file), &st) != 0) return Err{last_os_error()};
    return identity_from_stat(st);
}

Result<FileIdentity> identity_at(const FileHandle& folder, const std::string& name) {
    struct stat st;
    // Not following a link means a link at name reports its own identity, which then differs from
    // the identity of any file it points to.
    if (::fstatat(fd_of(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return Err{last_os_error()};
    }
    return identity_from_stat(st);
}

Result<FileHandle> open_regular_for_reading(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting forever.
    FileHandle file = adopt_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.is_open()) return Err{last_os_error()};
    return regular_for_reading(std::move(file));
}

// The type is checked on the open descriptor, so the item checked is the one that will be read. A
// folder gives EISDIR; a FIFO, device or socket gives InvalidInput and is closed when file is
// dropped.
Result<FileHandle> regular_for_reading(FileHandle file) {
    const int fd = fd_of(file);
    struct stat st;
    if (::fstat(fd, &st) != 0) return Err{last_os_error()};
    if (S_ISDIR(st.st_mode)) return Err{os_error(EISDIR)};
    if (!S_ISREG(st.st_mode)) {
        return Err{IoError::make(IoErrorKind::InvalidInput, "This is not a regular file")};
    }
    // O_NONBLOCK mattered only for the open. Clearing it lets later reads wait for data as usual.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Err{last_os_error()};
    }
    return file;
}

// May return fewer than len bytes, and 0 at the end of the file. Only EINTR is retried; every
// other errno comes back.
Result<size_t> read_some(const FileHandle& file, char* buf, size_t len) {
    for (;;) {
        ssize_t n = ::read(fd_of(file), buf, len);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return Err{last_os_error()};
    }
}

Result<size_t> read_some_at(const FileHandle& file, char* buf, size_t len, uint64_t at) {
    for (;;) {
        // pread reads at offset at without using or moving the shared file position.
        ssize_t n = ::pread(fd_of(file), buf, len, static_cast<off_t>(at));
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return Err{last_os_error()};
    }
}

Status<> write_all(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may accept only part of the bytes. remove_prefix drops what was taken: 10 bytes
        // with 6 accepted leaves 4 for the next call.
        ssize_t n = ::write(fd_of(file), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Err{last_os_error()};
        }
        // Zero accepted with bytes still left would loop forever, so it ends the call as an error.
        if (n == 0) {
            return Err{IoError::make(IoErrorKind::Other, "failed to write whole buffer")};
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return ok_unit();
}

Status<> write_all_gathered(const FileHandle& file, std::span<const std::string_view> pieces) {
    // writev fails with EINVAL past IOV_MAX vectors. The 1024 cap also bounds the stack array.
    constexpr size_t kMaxVectors = IOV_MAX < 1024 ? IOV_MAX : 1024;
    struct iovec vec[kMaxVectors];
    size_t next = 0;  // first piece not yet handed to the system
    size_t skip = 0;  // bytes of pieces[next] already written
    while (next < pieces.size()) {
        size_t count = 0;
        for (size_t i = next; i < pieces.size() && count < kMaxVectors; ++i) {
            // Only the first piece of a batch can already be partly written, so only it is cut by
            // skip. Empty pieces are left out of the batch.
            std::string_view p = i == next ? pieces[i].substr(skip) : pieces[i];
            if (p.empty()) continue;
            vec[count++] = {const_cast<char*>(p.data()), p.size()};
        }
        // All remaining pieces were empty, so nothing is left to write.
        if (count == 0) break;
        ssize_t n = ::writev(fd_of(file), vec, static_cast<int>(count));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Err{last_os_error()};
        }
        if (n == 0) return Err{IoError::make(IoErrorKind::Other, "failed to write whole buffer")};
        // Step over what was written, which may end inside a piece.
        size_t left = static_cast<size_t>(n);
        // Example: pieces "abc" and "de", skip 0, writev returns 4. "abc" consumes 3 (left 1, next
        // 1, skip 0). 1 is less than 2, so skip becomes 1 and the next batch starts at "e".
        while (next < pieces.size() && left >= pieces[next].size() - skip) {
            left -= pieces[next].size() - skip;
            skip = 0;
            ++next;
        }
        skip += left;
    }
    return ok_unit();
}

Status<> sync_file(const FileHandle& file) {
    if (::fsync(fd_of(file)) != 0) return Err{last_os_error()};
    return ok_unit();
}

Status<> sync_folder(const FileHandle& folder) {
    // Some file systems cannot sync a folder; that is not a failed save.
    if (::fsync(fd_of(folder)) != 0 && errno != EINVAL && errno != ENOTSUP) {
        return Err{last_os_error()};
    }
    return ok_unit();
}

Result<FileHandle> create_new_file_at(const FileHandle& folder, const std::string& name,
                                      NewFile kind) {
    // A temporary file may hold a private note's text before it gets the
    // target's mode: its owner alone may read it until then.
    const mode_t mode = kind == NewFile::Temporary ? 0600 : 0666;
    // The kernel still removes the umask bits, so Plain under umask 022 gets 0644 while Temporary
    // stays 0600. O_EXCL fails with EEXIST on anything at name, even a dangling link, and
    // O_NOFOLLOW keeps a link from being opened.
    FileHandle file = adopt_fd(::openat(fd_of(folder), name.c_str(),
                                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.is_open()) return Err{last_os_error()};
    return file;
}

Status<> create_folder_at(const FileHandle& folder, const std::string& name) {
    // Only the last component is made; a missing parent gives ENOENT. The 0777 mode is reduced by
    // the umask.
    if (::mkdirat(fd_of(folder), name.c_str(), 0777) != 0) return Err{last_os_error()};
    return ok_unit();
}

Status<> rename_replacing_at(const FileHandle& from_folder, const std::string& from,
                             const FileHandle& to_folder, const std::string& to) {
    // Replaces what is at to in one step, so a reader of to sees either the old or the new item.
    if (::renameat(fd_of(from_folder), from.c_str(), fd_of(to_folder), to.c_str()) != 0) {
        return Err{last_os_error()};
    }
    return ok_unit();
}

Status<> rename_no_replace_at(const FileHandle& from_folder, const std::string& from,
                              const FileHandle& to_folder, const std::string& to) {
    const int a = fd_of(from_folder);
    const int b = fd_of(to_folder);
    if (::renameat2(a, from.c_str(), b, to.c_str(), RENAME_NOREPLACE) == 0) return ok_unit();
    int err = errno;
    // Only EINVAL or ENOSYS mean the kernel or file system lacks RENAME_NOREPLACE. Any other
    // error, EEXIST included, is returned as it is.
    if (err != EINVAL && err != ENOSYS) return Err{os_error(err)};
    // The file system has no no-replace rename. A file can still be moved
    // without replacing through a hard link; a folder cannot, so it gets the
    // plain rename after a last look at the target.
    if (::linkat(a, from.c_str(), b, to.c_str(), 0) == 0) {
        // The link above failed with EEXIST if to existed, so nothing was replaced. If the old
        // name cannot be removed, the new link is taken away again and the unlink error returned.
        if (::unlinkat(a, from.c_str(), 0) != 0) {
            int unlink_err = errno;
            ::unlinkat(b, to.c_str(), 0);
            return Err{os_error(unlink_err)};
        }
        return ok_unit();
    }
    if (errno == EEXIST) return Err{os_error(EEXIST)};
    struct stat st;
    // linkat failed for another reason, EPERM on a folder for example. Any item found at to, even
    // a dangling link, refuses the move.
    if (::fstatat(b, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return Err{os_error(EEXIST)};
    }
    if (::renameat(a, from.c_str(), b, to.c_str()) != 0) return Err{last_os_error()};
    return ok_unit();
}

Status<> remove_file_at(const FileHandle& folder, const std::string& name) {
    // With flags 0, unlinkat refuses a folder.
    if (::unlinkat(fd_of(folder), name.c_str(), 0) != 0) return Err{last_os_error()};
    return ok_unit();
}

Result<std::vector<RawDirEntry>> read_folder(FileHandle folder) {
    DIR* dir = ::fdopendir(fd_of(folder));
    if (!dir) return Err{last_os_error()};
    release_native_handle(folder);  // the enumeration owns the descriptor now
    std::vector<RawDirEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on an error. Only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        struct dirent* ent = ::readdir(dir);
        if (!ent) {
            int err = errno;
            ::closedir(dir);
            if (err != 0) return Err{os_error(err)};
            return entries;
        }
        std::string_view name(ent->d_name);
        if (name == "." || name == "..") continue;
        RawDirEntry entry;
        entry.name = std::string(name);
        // When d_type is unset, fstatat without following links decides, so a link to a folder
        // does not count as one.
        if (ent->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                int err = errno;
                ::closedir(dir);
                return Err{os_error(err)};
            }
            entry.is_dir = S_ISDIR(st.st_mode);
        } else {
            entry.is_dir = ent->d_type == DT_DIR;
        }
        entries.push_back(std::move(entry));
    }
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string parent_folder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// "/a" with "b/c" gives "/a/b/c"; "/" with "b" gives "/b", with no doubled slash.
std::string join_path(const std::string& path, std::string_view relative) {
    std::string out = path;
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(relative);
    return out;
}

// With base "/a", both "/a" and "/a/b" are within, while "/ab" fails at the component check. Root
// contains every absolute path.
bool path_is_within(std::string_view path, std::string_view base) {
    if (base == "/") return !path.empty() && path.front() == '/';
    if (path.size() < base.size() || path.substr(0, base.size()) != base) return false;
    return path.size() == base.size() || path[base.size()] == '/';
}

std::optional<std::string> relative_path_below(std::string_view path, std::string_view base) {
    if (!path_is_within(path, base)) return std::nullopt;
    // Skips base and the separator after it. Base "/a" with "/a/b/c" gives "b/c"; base "/" with
    // "/x" gives "x"; path equal to base gives "".
    const size_t skip = base == "/" ? 1 : base.size() + 1;
    if (path.size() <= skip) return std::string();
    return std::string(path.substr(skip));
}

bool names_are_addressable(std::string_view relative) {
    // Only "\" makes a name unreachable here; "/" already separates the names, so "a/b" is
    // addressable.
    return relative.find('\\') == std::string_view::npos;
}

}  // namespace tsry
