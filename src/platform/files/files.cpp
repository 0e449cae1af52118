// POSIX implementation of the file calls in files.h.
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace tsry {

// Closing first releases the descriptor this handle held. Without the self check, self-assignment
// would have close set fd_ to -1 before release read it, and the handle would end up empty instead
// of unchanged.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

// Hands the descriptor to the caller and leaves this handle at -1, so neither close nor the
// destructor touches it again. The caller now owns it.
int FileHandle::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

// Setting fd_ to -1 makes a second call do nothing. Without it, a descriptor number the system has
// since reused for another open could be closed.
void FileHandle::close() {
    if (fd_ >= 0) {
        // The descriptor is gone whatever close reports; EINTR must not be retried on Linux.
        ::close(fd_);
        fd_ = -1;
    }
}

// realpath resolves every link, "." and "..", and fails when a part of the path is missing. With a
// null buffer it returns memory from malloc, which is copied into the string and then freed.
Result<std::string> canonical_path(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return Err{IoError::from_errno(errno)};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

static FileInfo info_from_stat(const struct stat& st) {
    FileInfo info;
    info.is_dir = S_ISDIR(st.st_mode);
    info.is_regular = S_ISREG(st.st_mode);
    // 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the file
    // type bits. The value can therefore be handed back to set_mode.
    info.mode = st.st_mode & 07777;
    // True only when owner, group and others all lack a write bit: 0444 gives true, while 0644 or
    // 0464 gives false. The caller's own access rights are not checked.
    info.read_only = (st.st_mode & 0222) == 0;
    info.owner = st.st_uid;
    info.group = st.st_gid;
    return info;
}

// stat follows links, so a link to a folder reports is_dir, and a link whose target is gone fails
// with ENOENT.
Result<FileInfo> file_info(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Err{IoError::from_errno(errno)};
    return info_from_stat(st);
}

// ENOTDIR counts as missing because it arises when a component of the path is a file, so nothing
// can exist below it. An error without os_code, such as one built by IoError::make, is never a
// missing one.
bool is_missing_error(const IoError& err) {
    return err.os_code && (*err.os_code == ENOENT || *err.os_code == ENOTDIR);
}

Result<FileInfo> item_info_at(const FileHandle& folder, const std::string& name, bool follow) {
    struct stat st;
    // follow picks between the link's target (0) and the link itself (AT_SYMLINK_NOFOLLOW). A
    // relative name is looked up from the open folder, not from the current directory.
    if (::fstatat(folder.fd(), name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        return Err{IoError::from_errno(errno)};
    }
    return info_from_stat(st);
}

// The modification time is kept to the nanosecond beside device, inode and size. Two saves of
// equal size within one second still differ when their nanoseconds do.
static FileIdentity identity_from_stat(const struct stat& st) {
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = static_cast<uint64_t>(st.st_size);
    id.mtime_sec = st.st_mtim.tv_sec;
    id.mtime_nsec = st.st_mtim.tv_nsec;
    return id;
}

Result<FileIdentity> identity_of(const FileHandle& file) {
    struct stat st;
    // fstat describes the file the handle was opened on, even after its name has been renamed or
    // replaced.
    if (::fstat(file.fd(), &st) != 0) return Err{IoError::from_errno(errno)};
    return identity_from_stat(st);
}

Result<FileIdentity> identity_at(const FileHandle& folder, const std::string& name) {
    struct stat st;
    // A link at name gives the link's own identity. Comparing the result with identity_of on an
    // opened file shows whether name still names that same file.
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return Err{IoError::from_errno(errno)};
    }
    return identity_from_stat(st);
}

Result<FileHandle> open_regular_for_reading(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting forever.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // O_CLOEXEC keeps the descriptor out of child processes. The type check comes only after the
    // open, on the descriptor itself.
    if (!file.is_open()) return Err{IoError::from_errno(errno)};
    return regular_for_reading(std::move(file));
}

// Checks the type with fstat on the open descriptor, so the item checked is the item that will be
// read even if the path changed meanwhile. A folder gives EISDIR; a FIFO, device or socket gives
// InvalidInput and is closed when file goes out of scope.
Result<FileHandle> regular_for_reading(FileHandle file) {
    struct stat st;
    if (::fstat(file.fd(), &st) != 0) return Err{IoError::from_errno(errno)};
    if (S_ISDIR(st.st_mode)) return Err{IoError::from_errno(EISDIR)};
    if (!S_ISREG(st.st_mode)) {
        return Err{IoError::make(IoErrorKind::InvalidInput, "This is not a regular file")};
    }
    // O_NONBLOCK was needed only for the open. Clearing it lets later reads wait for data as
    // usual.
    int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Err{IoError::from_errno(errno)};
    }
    return file;
}

// read may return fewer bytes than len, and 0 at the end of the file. Only EINTR is retried;
// EAGAIN and every other errno come back as errors.
Result<size_t> read_some(const FileHandle& file, char* buf, size_t len) {
    for (;;) {
        ssize_t n = ::read(file.fd(), buf, len);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return Err{IoError::from_errno(errno)};
    }
}

// pread reads at offset at without using or moving the shared file position.
Result<size_t> read_some_at(const FileHandle& file, char* buf, size_t len, uint64_t at) {
    for (;;) {
        ssize_t n = ::pread(file.fd(), buf, len, static_cast<off_t>(at));
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return Err{IoError::from_errno(errno)};
    }
}

// Each write may take only part of the bytes, so remove_prefix drops what was taken and the loop
// retries the rest. For example, with 10 bytes and a write that takes 6, the next call gets the
// last 4. An empty view succeeds without any system call.
Status<> write_all(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(file.fd(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Err{IoError::from_errno(errno)};
        }
        // A zero return with bytes still left would loop forever, so it ends the call as an error.
        if (n == 0) {
            return Err{IoError::make(IoErrorKind::Other, "failed to write whole buffer")};
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return ok_unit();
}

// Sends the pieces in batches of at most kMaxVectors iovecs per writev. Two cursors, next and
// skip, carry the position across partial writes, and empty pieces are never handed to the system.
Status<> write_all_gathered(const FileHandle& file, std::span<const std::string_view> pieces) {
    // writev fails with EINVAL for more than IOV_MAX vectors. The 1024 cap also bounds the size of
    // the stack array.
    constexpr size_t kMaxVectors = IOV_MAX < 1024 ? IOV_MAX : 1024;
    struct iovec vec[kMaxVectors];
    size_t next = 0;  // first piece not yet handed to the system
    size_t skip = 0;  // bytes of pieces[next] already written
    while (next < pieces.size()) {
        size_t count = 0;
        for (size_t i = next; i < pieces.size() && count < kMaxVectors; ++i) {
            // Only the first piece of a batch can already be partly written, so only it is cut by
            // skip.
            std::string_view p = i == next ? pieces[i].substr(skip) : pieces[i];
            if (p.empty()) continue;
            vec[count++] = {const_cast<char*>(p.data()), p.size()};
        }
        // Every remaining piece was empty, so nothing is left to write.
        if (count == 0) break;
        ssize_t n = ::writev(file.fd(), vec, static_cast<int>(count));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Err{IoError::from_errno(errno)};
        }
        if (n == 0) return Err{IoError::make(IoErrorKind::Other, "failed to write whole buffer")};
        // Step over what was written, which may end inside a piece.
        size_t left = static_cast<size_t>(n);
        // Example: pieces "abc" and "de", skip 0, writev returns 4. "abc" consumes 3 (left 1, next
        // 1, skip 0). 1 is less than the 2 bytes of "de", so skip becomes 1 and the next batch
        // starts at "e". Empty pieces have 0 bytes left and are stepped over here.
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
    // fsync returns once the file's data and metadata have reached the storage device. An error
    // means the written data may not be there.
    if (::fsync(file.fd()) != 0) return Err{IoError::from_errno(errno)};
    return ok_unit();
}

Status<> sync_folder(const FileHandle& folder) {
    // Some file systems cannot sync a folder; that is not a failed save.
    if (::fsync(folder.fd()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        return Err{IoError::from_errno(errno)};
    }
    return ok_unit();
}

Status<> set_mode(const FileHandle& file, uint32_t mode) {
    // fchmod changes the open file, not whatever its name points to by now. 07777 keeps the type
    // bits out of the mode passed.
    if (::fchmod(file.fd(), static_cast<mode_t>(mode & 07777)) != 0) {
        return Err{IoError::from_errno(errno)};
    }
    return ok_unit();
}

// Gives the file the owner and group recorded in info. Nothing is done when they already match. A
// failing fstat or fchown is ignored, leaving the file with the owner it has.
void keep_owner(const FileHandle& file, const FileInfo& info) {
    struct stat st;
    if (::fstat(file.fd(), &st) != 0) return;
    if (st.st_uid == info.owner && st.st_gid == info.group) return;
    [[maybe_unused]] int r = ::fchown(file.fd(), info.owner, info.group);
}

Result<FileHandle> create_new_file_at(const FileHandle& folder, const std::string& name,
                                      uint32_t mode) {
    // O_CREAT with O_EXCL fails with EEXIST if anything exists at name, even a link to nothing,
    // and O_NOFOLLOW keeps a link from being opened. The kernel still removes the umask bits: 0666
    // under umask 022 gives 0644.
    FileHandle file(::openat(folder.fd(), name.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             static_cast<mode_t>(mode)));
    if (!file.is_open()) return Err{IoError::from_errno(errno)};
    return file;
}

namespace {

// The umask as Linux reports it in /proc/self/status ("Umask:\t0022"), or
// nothing on a kernel without that line.
std::optional<uint32_t> reported_umask() {
    // When /proc is not mounted the open fails, and the caller falls back to the umask call.
    FileHandle status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!status.is_open()) return std::nullopt;
    char buf[4096];  // the line is among the first few
    // A single read of at most 4096 bytes. A Umask line lying beyond them is not found and gives
    // nothing.
    auto got = read_some(status, buf, sizeof buf);
    if (!got) return std::nullopt;
    std::string_view text(buf, *got);
    // The leading newline anchors the key to the start of a line, so it cannot match in the middle
    // of another line.
    constexpr std::string_view kKey = "\nUmask:\t";
    size_t at = text.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    uint32_t mask = 0;
    size_t i = at + kKey.size();
    size_t digits = 0;
    // Reads octal digits up to the first other character. For "0022", mask goes 0, 0, 2, then
    // 2*8+2 = 18, which is 022.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '7'; ++i, ++digits) {
        mask = mask * 8 + static_cast<uint32_t>(text[i] - '0');
    }
    // A key followed by no octal digit yields nothing.
    if (digits == 0) return std::nullopt;
    return mask & 0777;
}

}  // namespace

// The mode a plain create gets under the process umask: 0666 & ~022 = 0644, or 0600 under umask
// 077.
uint32_t new_file_mode() {
    std::optional<uint32_t> mask = reported_umask();
    if (!mask) {
        // Older kernels: umask can only be read by setting it. Files other
        // threads create in this instant get mode 0666 & ~022 at worst.
        static std::mutex lock;
        std::lock_guard guard(lock);
        // umask can only be read by setting it, so the old value is put straight back. The mutex
        // keeps two callers here from interleaving, where the second would read 022 as the old
        // value and leave it in place.
        mode_t old = ::umask(022);
        ::umask(old);
        mask = static_cast<uint32_t>(old);
    }
    return 0666 & ~*mask;
}

Status<> create_folder_at(const FileHandle& folder, const std::string& name) {
    // Only the last component is created; a missing parent fails with ENOENT. The 0777 mode is
    // reduced by the umask.
    if (::mkdirat(folder.fd(), name.c_str(), 0777) != 0) return Err{IoError::from_errno(errno)};
    return ok_unit();
}

Status<> rename_replacing_at(const FileHandle& from_folder, const std::string& from,
                             const FileHandle& to_folder, const std::string& to) {
    // renameat replaces an existing file at to in one step, so a reader opening to sees either the
    // old or the new file.
    if (::renameat(from_folder.fd(), from.c_str(), to_folder.fd(), to.c_str()) != 0) {
        return Err{IoError::from_errno(errno)};
    }
    return ok_unit();
}

Status<> rename_no_replace_at(const FileHandle& from_folder, const std::string& from,
                              const FileHandle& to_folder, const std::string& to) {
    const int a = from_folder.fd();
    const int b = to_folder.fd();
    // RENAME_NOREPLACE is tried first. Only EINVAL or ENOSYS (no support in the kernel or file
    // system) lead to the fallback below. Any other error, EEXIST included, is returned as it is.
    if (::renameat2(a, from.c_str(), b, to.c_str(), RENAME_NOREPLACE) == 0) return ok_unit();
    int err = errno;
    if (err != EINVAL && err != ENOSYS) return Err{IoError::from_errno(err)};
    // The file system has no no-replace rename. A file can still be moved
    // without replacing through a hard link; a folder cannot, so it gets the
    // plain rename after a last look at the target.
    if (::linkat(a, from.c_str(), b, to.c_str(), 0) == 0) {
        // The linkat just above fails with EEXIST when to exists, so it never replaces. If the old
        // name then cannot be removed, the new link is taken away again so the file stays only at
        // its old name, and the unlink error is returned.
        if (::unlinkat(a, from.c_str(), 0) != 0) {
            int unlink_err = errno;
            ::unlinkat(b, to.c_str(), 0);
            return Err{IoError::from_errno(unlink_err)};
        }
        return ok_unit();
    }
    if (errno == EEXIST) return Err{IoError::from_errno(EEXIST)};
    // linkat failed for another reason, such as EPERM on a folder. A look at to without following
    // links finds any item there, even a dangling link, and refuses with EEXIST.
    struct stat st;
    if (::fstatat(b, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return Err{IoError::from_errno(EEXIST)};
    }
    if (::renameat(a, from.c_str(), b, to.c_str()) != 0) return Err{IoError::from_errno(errno)};
    return ok_unit();
}

Status<> remove_file_at(const FileHandle& folder, const std::string& name) {
    // With flags 0, unlinkat removes files and links but fails on a folder.
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) return Err{IoError::from_errno(errno)};
    return ok_unit();
}

// Takes the handle by value and owns it from here on. Once fdopendir succeeds, closedir on each
// exit path closes the descriptor.
Result<std::vector<RawDirEntry>> read_folder(FileHandle folder) {
    DIR* dir = ::fdopendir(folder.fd());
    if (!dir) return Err{IoError::from_errno(errno)};
    folder.release();  // the enumeration owns the descriptor now
    std::vector<RawDirEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on an error. Only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        struct dirent* ent = ::readdir(dir);
        if (!ent) {
            int err = errno;
            ::closedir(dir);
            if (err != 0) return Err{IoError::from_errno(err)};
            return entries;
        }
        std::string_view name(ent->d_name);
        if (name == "." || name == "..") continue;
        RawDirEntry entry;
        entry.name = std::string(name);
        // Some file systems leave d_type unset. fstatat without following links then decides, so a
        // link to a folder does not count as a folder.
        if (ent->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                int err = errno;
                ::closedir(dir);
                return Err{IoError::from_errno(err)};
            }
            entry.is_dir = S_ISDIR(st.st_mode);
        } else {
            entry.is_dir = ent->d_type == DT_DIR;
        }
        entries.push_back(std::move(entry));
    }
}

// "/a/b" gives "/a", "/a" gives "/", and "a", with no slash, gives ".".
std::string parent_folder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string join_path(const std::string& path, std::string_view name) {
    std::string out = path;
    // Adds one "/" unless path already ends in one. "/a" with "b" gives "/a/b"; "/" with "b" gives
    // "/b"; an empty path gives "/b".
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

bool path_is_within(std::string_view path, std::string_view base) {
    // Root contains every absolute path. Otherwise whole components are compared: with base "/a",
    // both "/a" and "/a/b" are within, but "/ab" is not.
    if (base == "/") return !path.empty() && path.front() == '/';
    if (path.size() < base.size() || path.substr(0, base.size()) != base) return false;
    return path.size() == base.size() || path[base.size()] == '/';
}

}  // namespace tsry
