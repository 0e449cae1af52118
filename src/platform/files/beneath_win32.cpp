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
// Linux symbolic link on the way from being followed, and the final path of
// a handle is the path's real path taken after the open: a folder swapped
// for a link between the two passes that check. So with links refused the
// names are also opened one at a time, each handle checked to be the file
// of a plain (not reparse-point) entry of its folder by that name: a handle
// that reached outside through a link matches no such entry, whatever the
// folder's state when it is looked at. Windows itself needs only the final
// path; the walk holds there too.
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/beneath.h"
#include "platform/files/files_win32.h"
#include "platform/files/os_error.h"

// Not declared by every winternl.h; exported by ntdll.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc,
                                               PVOID apc_context, PIO_STATUS_BLOCK io, PVOID info,
                                               ULONG length, FILE_INFORMATION_CLASS info_class,
                                               BOOLEAN single_entry, PUNICODE_STRING file_name,
                                               BOOLEAN restart_scan);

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

// Whether opened is the file of the entry name of folder, and that entry is
// no reparse point. The entry is looked up through a handle of its own: a
// directory query's name is kept by the handle it was first made on.
bool plain_entry_of(HANDLE folder, std::wstring_view name, HANDLE opened) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened, &info)) return false;
    auto query =
        win32::open_relative(folder, L"", FILE_LIST_DIRECTORY, 0, FILE_OPEN, FILE_DIRECTORY_FILE);
    if (!query) return false;
    const FileHandle held = win32::adopt(*query);
    // One entry: its fixed part and a name of at most 255 units.
    struct {
        FILE_ID_BOTH_DIR_INFO fixed;
        wchar_t rest[256];
    } buffer;
    UNICODE_STRING mask;
    mask.Buffer = const_cast<wchar_t*>(name.data());
    mask.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    mask.MaximumLength = mask.Length;
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtQueryDirectoryFile(
        *query, nullptr, nullptr, nullptr, &io, &buffer, sizeof buffer,
        static_cast<FILE_INFORMATION_CLASS>(FileIdBothDirectoryInformation), TRUE, &mask, TRUE);
    if (status < 0) return false;
    const FILE_ID_BOTH_DIR_INFO* entry = &buffer.fixed;
    const std::wstring_view found(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
    if (!win32::same_name(found, name)) return false;
    if (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
    const uint64_t index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return static_cast<uint64_t>(entry->FileId.QuadPart) == index;
}

// Opens the names one at a time below dir, each checked by plain_entry_of;
// the last with the request's access and options.
Result<FileHandle> open_walking(HANDLE dir, const std::vector<std::wstring>& names,
                                const Request& r) {
    FileHandle folder;  // the folder reached so far, when not dir
    HANDLE at = dir;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        auto opened =
            last ? win32::open_relative(at, names[i], r.access, 0, FILE_OPEN, r.options)
                 : win32::open_relative(at, names[i],
                                        FILE_TRAVERSE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                        0, FILE_OPEN, FILE_DIRECTORY_FILE);
        if (!opened) {
            // A folder missing on the way, as one open of the whole path names it.
            if (!last && opened.error().os_code == ERROR_FILE_NOT_FOUND) {
                return Err{os_error(ERROR_PATH_NOT_FOUND)};
            }
            return Err{std::move(opened).error()};
        }
        FileHandle next = win32::adopt(*opened);
        if (!plain_entry_of(at, names[i], *opened)) return Err{os_error(kRefused)};
        if (last) return next;
        folder = std::move(next);
        at = win32::handle_of(folder);
    }
    return Err{os_error(kRefused)};
}

}  // namespace

Result<FileHandle> open_beneath(const FileHandle& dir, std::string_view relative, BeneathOpen what,
                                BeneathLinks links) {
    // The names, joined by "\" for the system and by "/" for the check.
    std::string names;
    std::wstring object;
    std::vector<std::wstring> names_wide;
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
        names_wide.push_back(win32::wide(name));
        object.append(names_wide.back());
    }
    const Request r = request_for(what);
    FileHandle file;
    if (links == BeneathLinks::Refuse && !names_wide.empty() && what != BeneathOpen::Item) {
        auto walked = open_walking(win32::handle_of(dir), names_wide, r);
        if (!walked) return Err{std::move(walked).error()};
        file = std::move(*walked);
    } else {
        auto single =
            win32::open_relative(win32::handle_of(dir), object, r.access, 0, FILE_OPEN, r.options);
        if (!single) return Err{std::move(single).error()};
        file = win32::adopt(*single);
    }
    const HANDLE opened = win32::handle_of(file);

    auto base = win32::final_path(win32::handle_of(dir));
    if (!base) return Err{std::move(base).error()};
    auto reached = win32::final_path(opened);
    if (!reached) return Err{std::move(reached).error()};
    const std::optional<std::string> below = relative_path_below(*reached, *base);
    if (!below) return Err{os_error(kRefused)};
    if (links == BeneathLinks::Refuse &&
        relative_path_below(join_path(*base, names), *reached) != "") {
        return Err{os_error(kRefused)};
    }
    if (what == BeneathOpen::ReadFile && GetFileType(opened) != FILE_TYPE_DISK) {
        return Err{IoError::make(IoErrorKind::InvalidInput, "This is not a regular file")};
    }
    return file;
}

bool is_beneath_refusal(const IoError& err) {
    return err.os_code == kRefused;
}

}  // namespace tsry
