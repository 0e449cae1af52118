// move_to_trash: the home trash by descriptors, GIO for other file systems.
// The home trash is $XDG_DATA_HOME/Trash (else ~/.local/share/Trash) with
// files/ holding the items and info/ one "<name>.trashinfo" each, as every
// freedesktop file manager reads it.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "base/name_text.h"
#include "platform/files/files_posix.h"
#include "platform/trash/trash.h"

namespace tsry {

namespace {

std::string system_text(int err) {
    char buf[256];
    return strerror_r(err, buf, sizeof buf);
}

IoError trash_error(const std::string& path, int err) {
    return IoError::make(IoErrorKind::Other,
                         "Cannot move " + name_text(path) + " to the trash: " + system_text(err));
}

std::optional<std::string> data_home() {
    const char* xdg = ::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg);
    const char* home = ::getenv("HOME");
    if (!home || home[0] != '/') return std::nullopt;
    return std::string(home) + "/.local/share";
}

// Makes path and the folders above it that are missing, private to the user.
bool make_folders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The path as the Path key holds it: percent-encoded but for the unreserved
// characters and "/".
std::string escaped_path(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string info_text(const std::string& path) {
    char date[32] = "";
    std::time_t now = std::time(nullptr);
    struct tm local;
    if (::localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + escaped_path(path) + "\nDeletionDate=" + date + "\n";
}

bool write_whole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Names tried in the trash: the item's own, then "name.2", "name.3", ...
constexpr int kTrashNames = 10000;

// The n-th name tried for the item in the trash. Its record is the name
// and ".trashinfo", which must fit a file name too (255 bytes): a longer
// name is cut, never inside a UTF-8 sequence; the record's Path keeps the
// whole one for restoring.
std::string trash_name(const std::string& name, int n) {
    const std::string suffix = n == 1 ? std::string() : "." + std::to_string(n);
    constexpr size_t kNameMax = 255 - std::string_view(".trashinfo").size();
    std::string kept = name;
    if (kept.size() + suffix.size() > kNameMax) {
        size_t cut = kNameMax - suffix.size();
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
        kept.resize(cut);
    }
    return kept + suffix;
}

}  // namespace

Status<> move_to_trash(const OpenFolder& folder, const std::string& name) {
    const std::string path = join_path(folder.path, name);
    struct stat item;
    if (::fstatat(fd_of(folder.dir), name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0) {
        return Err{trash_error(path, errno)};
    }
    // The file system the item lives on: a folder's own, else its folder's.
    struct stat holder = item;
    if (!S_ISDIR(item.st_mode) && ::fstat(fd_of(folder.dir), &holder) != 0) {
        return Err{trash_error(path, errno)};
    }

    std::optional<std::string> data = data_home();
    const std::string trash = data ? *data + "/Trash" : std::string();
    FileHandle files;
    FileHandle info;
    if (data && make_folders(trash + "/files") && make_folders(trash + "/info")) {
        files = adopt_fd(::open((trash + "/files").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        info = adopt_fd(::open((trash + "/info").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    struct stat trash_st;
    if (!files.is_open() || !info.is_open() || ::fstat(fd_of(files), &trash_st) != 0 ||
        trash_st.st_dev != holder.st_dev) {
        // Another file system has a trash of its own at its top; GIO finds
        // it. Its path walk is checked to reach this very item first.
        struct stat seen;
        if (::lstat(path.c_str(), &seen) != 0 || seen.st_dev != item.st_dev ||
            seen.st_ino != item.st_ino) {
            return Err{IoError::make(IoErrorKind::Other, "Cannot move " + name_text(path) +
                                                             " to the trash: it was moved")};
        }
        return move_to_trash_by_path(path);
    }

    const std::string text = info_text(path);
    for (int n = 1; n <= kTrashNames; ++n) {
        const std::string trashed = trash_name(name, n);
        const std::string info_name = trashed + ".trashinfo";
        FileHandle record =
            adopt_fd(::openat(fd_of(info), info_name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!record.is_open()) {
            if (errno == EEXIST) continue;
            return Err{trash_error(path, errno)};
        }
        if (!write_whole(fd_of(record), text) || ::fsync(fd_of(record)) != 0) {
            int err = errno;
            ::unlinkat(fd_of(info), info_name.c_str(), 0);
            return Err{trash_error(path, err)};
        }
        record.close();
        // The record first: an item in files/ without one could not be restored.
        if (::renameat2(fd_of(folder.dir), name.c_str(), fd_of(files), trashed.c_str(),
                        RENAME_NOREPLACE) == 0) {
            return ok_unit();
        }
        int err = errno;
        if (err == EINVAL) {
            // A file system without the no-replace rename: a last look, then the plain one.
            struct stat taken;
            if (::fstatat(fd_of(files), trashed.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
                err = EEXIST;
            } else if (::renameat(fd_of(folder.dir), name.c_str(), fd_of(files), trashed.c_str()) ==
                       0) {
                return ok_unit();
            } else {
                err = errno;
            }
        }
        ::unlinkat(fd_of(info), info_name.c_str(), 0);
        if (err != EEXIST) return Err{trash_error(path, err)};
    }
    return Err{trash_error(path, EEXIST)};
}

}  // namespace tsry
