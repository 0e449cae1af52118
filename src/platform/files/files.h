// The file calls the storage layer and the other services are built on, at
// the level of what they need: canonical paths, what an item is, reading a
// regular file, new files and folders, renames, removal, folder enumeration
// and flushing to the disk. Nothing of one system's vocabulary (descriptors,
// flags, modes, handles, error codes) shows here: an open file is an opaque
// FileHandle, and errors are IoError values made by the layer.
//
// Paths are UTF-8 absolute paths in the system's own form ("/" separators on
// Linux; on Windows "\" or "/", with a drive, "\\server\share" or the
// extended "\\?\" prefix); the helpers at the end take them apart the
// system's way. What changes the disk works on names relative to an open
// folder, so a folder renamed or swapped meanwhile cannot redirect it.
//
// One implementation per system: files_posix.cpp, files_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "base/result.h"

namespace tsry {

// An open file or folder, closed when dropped. The system's own handle
// inside it is seen only by the platform layer (native_handle.h).
class FileHandle {
  public:
    FileHandle() = default;
    FileHandle(FileHandle&& other) noexcept : native_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            close();
            native_ = other.release();
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }

    bool is_open() const { return native_ != kNone; }
    void close();

  private:
    friend struct NativeHandleAccess;
    static constexpr intptr_t kNone = -1;

    explicit FileHandle(intptr_t native) : native_(native) {}
    intptr_t release() {
        intptr_t n = native_;
        native_ = kNone;
        return n;
    }

    intptr_t native_ = kNone;
};

// What the storage layer needs to know about an existing item.
struct FileInfo {
    bool is_dir = false;      // a folder (after following links, if asked to)
    bool is_regular = false;  // a regular file
    bool read_only =
        false;  // the system refuses writes to it (no write bit; the read-only attribute)
};

// An open folder and the absolute path it was reached by: items are made,
// opened and moved relative to the handle; the path is for messages and for
// services that take paths.
struct OpenFolder {
    FileHandle dir;
    std::string path;
};

// What tells one version of a file from another: the same file (its volume
// and its number there) with the same size and modification time.
struct FileIdentity {
    uint64_t volume = 0;  // the device (Linux) or volume serial number (Windows)
    uint64_t index = 0;   // the inode (Linux) or file index (Windows)
    uint64_t size = 0;
    int64_t mtime_sec = 0;
    int64_t mtime_nsec = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The absolute form of path with every link resolved, as the file system
// reports it (on Windows the extended "\\?\" form).
Result<std::string> canonical_path(const std::string& path);

// Metadata of path, following links.
Result<FileInfo> file_info(const std::string& path);

// True when err means the item or one of its folders is missing.
bool is_missing_error(const IoError& err);

// The folder at path (absolute), opened for making, opening and moving
// items beneath it.
Result<FileHandle> open_folder(const std::string& path);

// What a look at an item does with a link at the end of its name.
enum class AtLink : uint8_t {
    Follow,  // the link's target is looked at
    Stay,    // the link itself is (a name taken, whatever it points to)
};

// Metadata of the item name in folder.
Result<FileInfo> item_info_at(const FileHandle& folder, const std::string& name, AtLink link);

Result<FileIdentity> identity_of(const FileHandle& file);
// The identity of the item name in folder itself (a link is not followed).
Result<FileIdentity> identity_at(const FileHandle& folder, const std::string& name);

// Opens a regular file (absolute path) for reading, sharing it with other
// programs that read, write or rename it, and never blocking on the open:
// FIFOs, devices and sockets are refused ("This is not a regular file"), a
// folder gives the system's error for it.
Result<FileHandle> open_regular_for_reading(const std::string& path);

// Reads up to len bytes at the file position; interrupted reads are
// retried. Returns 0 at the end of the file.
Result<size_t> read_some(const FileHandle& file, char* buf, size_t len);
// The same at byte offset `at` of a regular file, without moving the file
// position for other readers, so several threads may read one file at once.
Result<size_t> read_some_at(const FileHandle& file, char* buf, size_t len, uint64_t at);

// Writes all of bytes; interrupted writes are retried, a write that accepts
// nothing fails with "failed to write whole buffer".
Status<> write_all(const FileHandle& file, std::string_view bytes);

// Writes all the pieces, in order, with as few system calls as the system
// allows; partial writes are continued, a write that accepts nothing fails
// as write_all does.
Status<> write_all_gathered(const FileHandle& file, std::span<const std::string_view> pieces);

// Flushes the file's data and metadata to the disk (fsync, FlushFileBuffers).
Status<> sync_file(const FileHandle& file);

// Flushes a folder's entries to the disk, so a rename or a new name in it
// survives a power loss, where the system needs that asked (Linux; Windows
// keeps its own metadata in order). The folder must be open for listing.
Status<> sync_folder(const FileHandle& folder);

// What a new file is for.
enum class NewFile : uint8_t {
    Plain,      // a file of the user's: what a plain create gives it
    Temporary,  // the atomic write's temporary: readable by its owner alone
                // (Linux), with the temporary attribute (Windows)
};

// Creates the new file name in folder for reading and writing, failing with
// AlreadyExists if anything exists there (a link there is never followed).
Result<FileHandle> create_new_file_at(const FileHandle& folder, const std::string& name,
                                      NewFile kind = NewFile::Plain);

// Creates the one folder name in folder.
Status<> create_folder_at(const FileHandle& folder, const std::string& name);

// Moves an item onto another name, replacing what is there.
Status<> rename_replacing_at(const FileHandle& from_folder, const std::string& from,
                             const FileHandle& to_folder, const std::string& to);

// Moves an item only when nothing exists at the new name; never replaces.
// Something there gives AlreadyExists.
Status<> rename_no_replace_at(const FileHandle& from_folder, const std::string& from,
                              const FileHandle& to_folder, const std::string& to);

// Removes the file name (not a folder) from folder.
Status<> remove_file_at(const FileHandle& folder, const std::string& name);

// One entry of a folder as the system enumerates it.
struct RawDirEntry {
    std::string name;     // the entry's own name (never "." or ".."), UTF-8 on Windows
    bool is_dir = false;  // a real folder; a link or junction to a folder is not one
};

// Enumerates a folder, open for listing, in the system's order. An error on
// any entry ends the enumeration with that error.
Result<std::vector<RawDirEntry>> read_folder(FileHandle folder);

// The folder part of an absolute path ("/" for "/a"; "C:\" for "C:\a").
std::string parent_folder(const std::string& path);

// path joined with relative (plain names separated by "/") by the system's
// separator.
std::string join_path(const std::string& path, std::string_view relative);

// True when path is base or lies below it, comparing whole components as the
// file system compares names (exactly on Linux; without case on Windows).
bool path_is_within(std::string_view path, std::string_view base);

// path relative to base, when path is base or lies below it: its components
// after base's joined by "/" ("" for base itself); none otherwise.
std::optional<std::string> relative_path_below(std::string_view path, std::string_view base);

// True when every name of relative (names separated by "/") can be reached
// again through the workspace path rules, which read both "/" and "\" as
// separators: on Linux a name holding "\" cannot, so listings and watch
// reports leave it out; on Windows no name holds either.
bool names_are_addressable(std::string_view relative);

}  // namespace tsry
