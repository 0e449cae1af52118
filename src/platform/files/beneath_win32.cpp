// open_beneath on Win32: the item is opened relative to the folder's handle
// (NtCreateFile with a root directory, which also refuses ".."), and the
// final path of the opened handle is then checked against the folder's own
// final path, name by name without case: with links followed it must lie
// below the folder, with links refused it must be exactly the folder joined
// with the names asked for (a junction or link anywhere on the way resolves
// to another path). A refused handle is closed before anything was done
// with it. The check is made on the handle that is used, so a folder
// swapped for a junction between the check and the use cannot redirect the
// use.
//
// Under wine, OBJ_DONT_REPARSE and FILE_OPEN_REPARSE_POINT do not keep a
// Linux symbolic link on the way from being followed; the final path of the
// handle still names where it led, and that is what is checked.
#include <windows.h>
#include <winternl.h>

#include "platform/files/beneath.h"
#include "platform/files/files_win32.h"
#include "platform/files/os_error.h"

namespace tsry {

namespace {

// The error of every refusal: a name that cannot be reached from here.
constexpr int kRefused = ERROR_CANT_RESOLVE_FILENAME;

struct Request {
    ACCESS_MASK access;
    ULONG options;
};

Request request_for(BeneathOpen what) {
    switch (what) {
        case BeneathOpen::ReadFile:
            return {GENERIC_READ, FILE_NON_DIRECTORY_FILE};
        case BeneathOpen::ListFolder:
        case BeneathOpen::Folder:
            return {FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                    FILE_DIRECTORY_FILE};
        case BeneathOpen::Item:
            return {FILE_READ_ATTRIBUTES, FILE_OPEN_REPARSE_POINT};
    }
    return {FILE_READ_ATTRIBUTES, 0};
}

}  // namespace

Result<FileHandle> open_beneath(const FileHandle& dir, std::string_view relative, BeneathOpen what,
                                BeneathLinks links) {
    // The names, joined by "\" for the system and by "/" for the check.
    std::string names;
    std::wstring object;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = start;
        while (end < relative.size() && relative[end] != '/' && relative[end] != '\\') ++end;
        const std::string_view name = relative.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") return Err{os_error(kRefused)};
        if (!names.empty()) {
            names.push_back('/');
            object.push_back(L'\\');
        }
        names.append(name);
        object.append(win32::wide(name));
    }
    const Request r = request_for(what);
    auto opened =
        win32::open_relative(win32::handle_of(dir), object, r.access, 0, FILE_OPEN, r.options);
    if (!opened) return Err{std::move(opened).error()};
    FileHandle file = win32::adopt(*opened);

    auto base = win32::final_path(win32::handle_of(dir));
    if (!base) return Err{std::move(base).error()};
    auto reached = win32::final_path(*opened);
    if (!reached) return Err{std::move(reached).error()};
    const std::optional<std::string> below = relative_path_below(*reached, *base);
    if (!below) return Err{os_error(kRefused)};
    if (links == BeneathLinks::Refuse &&
        relative_path_below(join_path(*base, names), *reached) != "") {
        return Err{os_error(kRefused)};
    }
    if (what == BeneathOpen::ReadFile && GetFileType(*opened) != FILE_TYPE_DISK) {
        return Err{IoError::make(IoErrorKind::InvalidInput, "This is not a regular file")};
    }
    return file;
}

bool is_beneath_refusal(const IoError& err) {
    return err.os_code == kRefused;
}

}  // namespace tsry
