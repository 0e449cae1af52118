// The operating-system file calls the storage layer is built on: canonical
// paths, metadata, reading a regular file, new files, renames, folder
// enumeration and flushing to the disk. POSIX forms; a Windows layer provides
// the same functions. Paths are UTF-8 absolute paths with "/" separators;
// what changes the disk works on names relative to an open folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "base/result.h"

namespace tsry {

// An open file descriptor, closed when dropped.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }

    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    int release();
    void close();

  private:
    int fd_ = -1;
};

// What the storage layer needs to know about an existing item.
struct FileInfo {
    bool is_dir = false;      // a folder (after following links, if asked to)
    bool is_regular = false;  // a regular file
    bool read_only = false;   // no write permission bit set for anyone
    uint32_t mode = 0;        // permission bits (07777)
    uint32_t owner = 0;       // user id
    uint32_t group = 0;       // group id
};

// The absolute form of path with every link resolved (realpath).
Result<std::string> canonical_path(const std::string& path);

// Metadata of path, following links. The error keeps the errno in os_code so
// callers can tell "does not exist" from other failures.
Result<FileInfo> file_info(const std::string& path);

// True when err (an os_code) means the item or one of its folders is missing.
bool is_missing_error(const IoError& err);

// An open folder and the absolute path it was reached by: items are made,
// opened and moved relative to the descriptor, so a folder renamed or
// swapped for a link meanwhile cannot redirect them; the path is for
// messages and for services that take paths.
struct OpenFolder {
    FileHandle dir;
    std::string path;
};

// Metadata of the item name in folder, following a link at the end only when
// asked to.
Result<FileInfo> item_info_at(const FileHandle& folder, const std::string& name, bool follow);

// What tells one version of a file from another: the same file (device and
// inode) with the same size and modification time.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtime_sec = 0;
    int64_t mtime_nsec = 0;

    bool operator==(const FileIdentity&) const = default;
};

Result<FileIdentity> identity_of(const FileHandle& file);
// The identity of the item name in folder itself (a link is not followed).
Result<FileIdentity> identity_at(const FileHandle& folder, const std::string& name);

// Opens a regular file for reading without ever blocking on the open: FIFOs,
// devices and sockets are refused ("This is not a regular file"), a folder
// gives the system's EISDIR error.
Result<FileHandle> open_regular_for_reading(const std::string& path);
// The same check on a file opened with O_RDONLY | O_NONBLOCK, which is
// switched back to blocking reads.
Result<FileHandle> regular_for_reading(FileHandle opened);

// Reads up to len bytes; EINTR is retried. Returns 0 at the end of the file.
Result<size_t> read_some(const FileHandle& file, char* buf, size_t len);
// The same at byte offset `at` of a regular file, without moving the file
// position, so several threads may read one file at once.
Result<size_t> read_some_at(const FileHandle& file, char* buf, size_t len, uint64_t at);

// Writes all of bytes; EINTR is retried, a write that accepts nothing fails
// with "failed to write whole buffer".
Status<> write_all(const FileHandle& file, std::string_view bytes);

// Writes all the pieces, in order, with as few system calls as the system
// allows (writev of up to IOV_MAX pieces); partial writes and EINTR are
// continued, a write that accepts nothing fails as write_all does.
Status<> write_all_gathered(const FileHandle& file, std::span<const std::string_view> pieces);

// Flushes the file's data and metadata to the disk (fsync).
Status<> sync_file(const FileHandle& file);

// Flushes a folder's entries to the disk, so a rename or a new name in it
// survives a power loss. The folder must be open for reading.
Status<> sync_folder(const FileHandle& folder);

// Sets the permission bits of an open file (fchmod).
Status<> set_mode(const FileHandle& file, uint32_t mode);

// Gives an open file the owner and group of info where the process may
// (a file saved by another user keeps its owner); refusal is not an error.
void keep_owner(const FileHandle& file, const FileInfo& info);

// Creates the new file name in folder for reading and writing, failing with
// AlreadyExists if anything exists there (O_EXCL; a link there is never
// followed). mode is given before the process's umask applies.
Result<FileHandle> create_new_file_at(const FileHandle& folder, const std::string& name,
                                      uint32_t mode = 0666);

// The permission bits a newly created file gets: 0666 less the umask, read
// from the system without changing the umask (other threads create files
// meanwhile); only a kernel that does not report it has it set and restored.
uint32_t new_file_mode();

// Creates the one folder name in folder.
Status<> create_folder_at(const FileHandle& folder, const std::string& name);

// Moves an item onto another name, replacing what is there (renameat).
Status<> rename_replacing_at(const FileHandle& from_folder, const std::string& from,
                             const FileHandle& to_folder, const std::string& to);

// Moves an item only when nothing exists at the new name; never replaces
// (renameat2 with RENAME_NOREPLACE). EEXIST gives AlreadyExists.
Status<> rename_no_replace_at(const FileHandle& from_folder, const std::string& from,
                              const FileHandle& to_folder, const std::string& to);

// Removes the file name (not a folder) from folder.
Status<> remove_file_at(const FileHandle& folder, const std::string& name);

// One entry of a folder as the system enumerates it.
struct RawDirEntry {
    std::string name;     // the entry's own name (never "." or "..")
    bool is_dir = false;  // a real folder; a link to a folder is not one
};

// Enumerates a folder, open for reading, in the system's order. An error on
// any entry ends the enumeration with that error.
Result<std::vector<RawDirEntry>> read_folder(FileHandle folder);

// The folder part of an absolute path ("/" for "/a").
std::string parent_folder(const std::string& path);

// path joined with name by one "/".
std::string join_path(const std::string& path, std::string_view name);

// True when path is base or lies below it, comparing whole components.
bool path_is_within(std::string_view path, std::string_view base);

}  // namespace tsry
