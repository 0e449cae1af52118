// The file calls of files.h on Win32.
//
// Supports: UTF-8 paths turned into UTF-16 here (files_win32.h) and back;
// absolute paths with a drive, "\\server\share" or the extended "\\?\"
// prefix, "\" and "/" alike; canonical paths in the "\\?\" form from the
// final path of an opened handle (GetFinalPathNameByHandleW), compared name
// by name without case as NTFS compares them; items made, opened and
// removed relative to a folder's handle (NtCreateFile with a root
// directory; FILE_CREATE is CreateFileW's CREATE_NEW); every open shares
// reading, writing and deleting, so other programs may write or rename a
// file while it is read; enumeration through the folder's handle
// (GetFileInformationByHandleEx, FileIdBothDirectoryInfo), a
// name-surrogate reparse point (a symbolic link or junction) to a folder
// listed as a file; errors as the system's English message for the Win32
// code (FormatMessageW) and the code.
//
// Renames are made on the item's handle (FileRenameInfo with the target
// folder's handle as its root), never by path.
//
// Does not: flush a folder (Windows orders its own metadata); take short
// (8.3) names as the same as long ones in comparisons.
//
// Under wine (the tests' Windows): a Linux symbolic link is not a reparse
// point (its target's attributes show), so a link to a folder is listed as a
// folder; the final path of a handle opened through such a link names the
// link's target, which is what the checks beneath a folder rely on.
// GetFinalPathNameByHandleW refuses every final path past 260 characters
// there (ERROR_MORE_DATA, whatever the buffer): the handle's object name,
// which that call reads itself, gives the same path.
#include "platform/files/files_win32.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/os_error.h"

namespace tsry {

namespace win32 {

std::wstring wide(std::string_view utf8) {
    std::u16string u = utf16_from_utf8(utf8);
    return std::wstring(u.begin(), u.end());
}

std::string narrow(std::wstring_view utf16) {
    return utf8_from_utf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

std::optional<std::string> narrow_exact(std::wstring_view utf16) {
    return exact_utf8_from_utf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

namespace {

bool starts_with(std::wstring_view s, std::wstring_view p) {
    return s.size() >= p.size() && s.substr(0, p.size()) == p;
}

}  // namespace

std::wstring system_path(std::string_view path) {
    std::wstring w = wide(path);
    std::replace(w.begin(), w.end(), L'/', L'\\');
    if (starts_with(w, L"\\\\?\\") || starts_with(w, L"\\\\.\\")) return w;
    DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n == 0) return w;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return w;
    full.resize(n);
    if (starts_with(full, L"\\\\.\\") || starts_with(full, L"\\\\?\\")) return full;
    if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 2 && full[1] == L':') return L"\\\\?\\" + full;
    return full;
}

namespace {

// The handle's object name: "\??\C:\..." under wine, "\Device\...\..." on
// Windows, whose device GetFinalPathNameByHandleW turns into a drive.
std::optional<std::wstring> object_name(HANDLE h) {
    // A name of at most 32,767 units, behind its UNICODE_STRING; ULONG
    // elements keep the record aligned.
    std::vector<ULONG> buffer((sizeof(UNICODE_STRING) + 65536 + sizeof(ULONG)) / sizeof(ULONG));
    ULONG needed = 0;
    const NTSTATUS status =
        NtQueryObject(h, ObjectNameInformation, buffer.data(),
                      static_cast<ULONG>(buffer.size() * sizeof(ULONG)), &needed);
    if (status < 0) return std::nullopt;
    const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

// The object name in the "\\?\" form that GetFinalPathNameByHandleW gives
// with VOLUME_NAME_DOS: a "\??\" name with its prefix swapped, a network
// name as "\\?\UNC\...", a device as the drive that stands for it; none for
// a device no drive stands for.
std::optional<std::wstring> dos_form(std::wstring_view name) {
    if (starts_with(name, L"\\??\\")) return L"\\\\?\\" + std::wstring(name.substr(4));
    constexpr std::wstring_view kNetwork = L"\\Device\\Mup\\";
    if (name.size() > kNetwork.size() && same_name(name.substr(0, kNetwork.size()), kNetwork)) {
        return L"\\\\?\\UNC\\" + std::wstring(name.substr(kNetwork.size()));
    }
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        if ((drives & (1u << (letter - L'A'))) == 0) continue;
        const wchar_t drive[] = {letter, L':', L'\0'};
        // Device names are short; a drive that answers with more (a subst
        // of a long folder) stands for no device and is passed over.
        wchar_t device[1024];
        if (QueryDosDeviceW(drive, device, 1024) == 0) continue;
        const std::wstring_view d(device);
        if (d.empty() || name.size() < d.size() || !same_name(name.substr(0, d.size()), d)) {
            continue;
        }
        const std::wstring_view rest = name.substr(d.size());
        if (!rest.empty() && rest[0] != L'\\') continue;
        return L"\\\\?\\" + std::wstring(drive) + std::wstring(rest.empty() ? L"\\" : rest);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> final_path_by_object_name(HANDLE h) {
    auto name = object_name(h);
    if (!name) return std::nullopt;
    auto dos = dos_form(*name);
    if (!dos) return std::nullopt;
    return narrow(*dos);
}

Result<std::string> final_path(HANDLE h) {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            const IoError refused = last_os_error();
            // Wine 8 fails with ERROR_MORE_DATA for any final path past
            // MAX_PATH units, whatever buffer it is given, while the
            // handle's object name, which gives the same path where the call
            // answers, is read whole: the beneath checks compare the same
            // text either way.
            if (refused.os_code != ERROR_MORE_DATA) return Err{refused};
            auto named = final_path_by_object_name(h);
            if (!named) return Err{refused};
            return std::move(*named);
        }
        if (n < buf.size()) {
            buf.resize(n);
            return narrow(buf);
        }
        buf.assign(n + 1, L'\0');
    }
}

Result<HANDLE> open_relative(HANDLE folder, std::wstring_view name, ACCESS_MASK access,
                             ULONG attributes, ULONG disposition, ULONG options) {
    if (name.size() * sizeof(wchar_t) > 0xFFF0) return Err{os_error(ERROR_FILENAME_EXCED_RANGE)};
    UNICODE_STRING object;
    object.Buffer = const_cast<wchar_t*>(name.data());
    object.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    object.MaximumLength = object.Length;
    OBJECT_ATTRIBUTES oa;
    InitializeObjectAttributes(&oa, &object, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE h = nullptr;
    const NTSTATUS status =
        NtCreateFile(&h, access | SYNCHRONIZE, &oa, &io, nullptr, attributes,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
                     options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (status < 0) return Err{os_error(static_cast<int>(RtlNtStatusToDosError(status)))};
    return h;
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace win32

using win32::adopt;
using win32::handle_of;
using win32::system_path;
using win32::wide;

void FileHandle::close() {
    if (native_ != kNone) {
        CloseHandle(reinterpret_cast<HANDLE>(native_));
        native_ = kNone;
    }
}

IoErrorKind os_error_kind(int code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return IoErrorKind::NotFound;
        case ERROR_ACCESS_DENIED:
            return IoErrorKind::PermissionDenied;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return IoErrorKind::AlreadyExists;
        case ERROR_BROKEN_PIPE:
            return IoErrorKind::BrokenPipe;
        default:
            return IoErrorKind::Other;
    }
}

namespace {

// The system's message for code in one language, trimmed of the line end
// FormatMessageW puts after it; empty when it has none in that language.
std::string message_in(DWORD code, WORD language) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n == 0 || text == nullptr) return {};
    std::wstring_view w(text, n);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ')) {
        w.remove_suffix(1);
    }
    std::string out = win32::narrow(w);
    LocalFree(text);
    return out;
}

}  // namespace

IoError os_error(int code) {
    const DWORD c = static_cast<DWORD>(code);
    // English where the system has it, else the system's own language.
    std::string text = message_in(c, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (text.empty()) text = message_in(c, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
    if (text.empty()) text = "Unknown error";
    return IoError::system(os_error_kind(code), std::move(text), code);
}

IoError last_os_error() {
    return os_error(static_cast<int>(GetLastError()));
}

IoError access_denied_error() {
    return os_error(ERROR_ACCESS_DENIED);
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

FileInfo info_from(const BY_HANDLE_FILE_INFORMATION& bh, HANDLE h) {
    FileInfo info;
    info.is_dir = (bh.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.is_regular = !info.is_dir && GetFileType(h) == FILE_TYPE_DISK;
    info.read_only = (bh.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return info;
}

Result<FileInfo> info_of(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION bh;
    if (!GetFileInformationByHandle(h, &bh)) return Err{last_os_error()};
    return info_from(bh, h);
}

Result<FileIdentity> identity_of_handle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION bh;
    if (!GetFileInformationByHandle(h, &bh)) return Err{last_os_error()};
    FileIdentity id;
    id.volume = bh.dwVolumeSerialNumber;
    id.index = (uint64_t{bh.nFileIndexHigh} << 32) | bh.nFileIndexLow;
    id.size = (uint64_t{bh.nFileSizeHigh} << 32) | bh.nFileSizeLow;
    const uint64_t ticks =
        (uint64_t{bh.ftLastWriteTime.dwHighDateTime} << 32) | bh.ftLastWriteTime.dwLowDateTime;
    id.mtime_sec = static_cast<int64_t>(ticks / 10000000);
    id.mtime_nsec = static_cast<int64_t>(ticks % 10000000) * 100;
    return id;
}

// An existing item by its absolute path, following links: for what it is.
Result<FileHandle> open_existing(const std::string& path, DWORD access) {
    FileHandle h = adopt(CreateFileW(system_path(path).c_str(), access, kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.is_open()) return Err{last_os_error()};
    return h;
}

// A single name as the relative opens take it.
std::wstring name_of(const std::string& name) {
    return wide(name);
}

}  // namespace

Result<std::string> canonical_path(const std::string& path) {
    auto h = open_existing(path, FILE_READ_ATTRIBUTES);
    if (!h) return Err{std::move(h).error()};
    return win32::final_path(handle_of(*h));
}

Result<FileInfo> file_info(const std::string& path) {
    auto h = open_existing(path, FILE_READ_ATTRIBUTES);
    if (!h) return Err{std::move(h).error()};
    return info_of(handle_of(*h));
}

bool is_missing_error(const IoError& err) {
    return err.os_code &&
           (*err.os_code == ERROR_FILE_NOT_FOUND || *err.os_code == ERROR_PATH_NOT_FOUND);
}

Result<FileHandle> open_folder(const std::string& path) {
    auto h = open_existing(path, kFolderAccess);
    if (!h) return Err{std::move(h).error()};
    auto info = info_of(handle_of(*h));
    if (!info) return Err{std::move(info).error()};
    if (!info->is_dir) return Err{os_error(ERROR_DIRECTORY)};
    return std::move(*h);
}

Result<FileInfo> item_info_at(const FileHandle& folder, const std::string& name, AtLink link) {
    auto h = win32::open_relative(handle_of(folder), name_of(name), FILE_READ_ATTRIBUTES, 0,
                                  FILE_OPEN, link == AtLink::Follow ? 0 : FILE_OPEN_REPARSE_POINT);
    if (!h) return Err{std::move(h).error()};
    FileHandle held = adopt(*h);
    return info_of(*h);
}

Result<FileIdentity> identity_of(const FileHandle& file) {
    return identity_of_handle(handle_of(file));
}

Result<FileIdentity> identity_at(const FileHandle& folder, const std::string& name) {
    auto h = win32::open_relative(handle_of(folder), name_of(name), FILE_READ_ATTRIBUTES, 0,
                                  FILE_OPEN, FILE_OPEN_REPARSE_POINT);
    if (!h) return Err{std::move(h).error()};
    FileHandle held = adopt(*h);
    return identity_of_handle(*h);
}

Result<FileHandle> open_regular_for_reading(const std::string& path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder is refused (access denied).
    FileHandle h = adopt(CreateFileW(system_path(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.is_open()) return Err{last_os_error()};
    if (GetFileType(handle_of(h)) != FILE_TYPE_DISK) {
        return Err{IoError::make(IoErrorKind::InvalidInput, "This is not a regular file")};
    }
    return h;
}

namespace {

// ReadFile takes at most a DWORD of bytes.
DWORD clamp_len(size_t len) {
    return static_cast<DWORD>(std::min<size_t>(len, 1u << 30));
}

Result<size_t> read_result(BOOL ok, DWORD got) {
    if (ok) return size_t{got};
    const DWORD err = GetLastError();
    if (err == ERROR_HANDLE_EOF) return size_t{0};
    return Err{os_error(static_cast<int>(err))};
}

}  // namespace

Result<size_t> read_some(const FileHandle& file, char* buf, size_t len) {
    DWORD got = 0;
    const BOOL ok = ReadFile(handle_of(file), buf, clamp_len(len), &got, nullptr);
    return read_result(ok, got);
}

Result<size_t> read_some_at(const FileHandle& file, char* buf, size_t len, uint64_t at) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const BOOL ok = ReadFile(handle_of(file), buf, clamp_len(len), &got, &where);
    return read_result(ok, got);
}

Status<> write_all(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(handle_of(file), bytes.data(), clamp_len(bytes.size()), &put, nullptr)) {
            return Err{last_os_error()};
        }
        if (put == 0) {
            return Err{IoError::make(IoErrorKind::Other, "failed to write whole buffer")};
        }
        bytes.remove_prefix(put);
    }
    return ok_unit();
}

Status<> write_all_gathered(const FileHandle& file, std::span<const std::string_view> pieces) {
    // Windows has no gathered write for ordinary files: the small pieces are
    // copied into writes of about a megabyte, a large one goes on its own.
    constexpr size_t kBatch = size_t{1} << 20;
    std::string batch;
    for (std::string_view p : pieces) {
        if (batch.size() + p.size() > kBatch && !batch.empty()) {
            if (auto st = write_all(file, batch); !st) return st;
            batch.clear();
        }
        if (p.size() >= kBatch) {
            if (auto st = write_all(file, p); !st) return st;
        } else {
            if (batch.empty()) batch.reserve(kBatch);
            batch.append(p);
        }
    }
    if (!batch.empty()) return write_all(file, batch);
    return ok_unit();
}

Status<> sync_file(const FileHandle& file) {
    if (!FlushFileBuffers(handle_of(file))) return Err{last_os_error()};
    return ok_unit();
}

Status<> sync_folder(const FileHandle&) {
    return ok_unit();
}

Result<FileHandle> create_new_file_at(const FileHandle& folder, const std::string& name,
                                      NewFile kind) {
    const ULONG attributes =
        kind == NewFile::Temporary ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL;
    auto h = win32::open_relative(handle_of(folder), name_of(name),
                                  GENERIC_READ | GENERIC_WRITE | DELETE, attributes, FILE_CREATE,
                                  FILE_NON_DIRECTORY_FILE);
    if (!h) return Err{std::move(h).error()};
    return adopt(*h);
}

Status<> create_folder_at(const FileHandle& folder, const std::string& name) {
    auto h = win32::open_relative(handle_of(folder), name_of(name), FILE_LIST_DIRECTORY,
                                  FILE_ATTRIBUTE_NORMAL, FILE_CREATE, FILE_DIRECTORY_FILE);
    if (!h) return Err{std::move(h).error()};
    CloseHandle(*h);
    return ok_unit();
}

namespace {

// What a move does with an item already at the target name.
enum class Taken : uint8_t {
    Replace,  // it is replaced
    Fail,     // the move fails (ReplaceIfExists off)
};

// The item is opened relative to its folder's handle and renamed by its own
// handle into the other folder's handle: no path is looked up again, so a
// folder swapped meanwhile redirects neither end.
Status<> move(const FileHandle& from_folder, const std::string& from, const FileHandle& to_folder,
              const std::string& to, Taken taken) {
    auto h = win32::open_relative(handle_of(from_folder), name_of(from), DELETE, 0, FILE_OPEN,
                                  FILE_OPEN_REPARSE_POINT);
    if (!h) return Err{std::move(h).error()};
    const FileHandle held = adopt(*h);
    const std::wstring name = name_of(to);
    if (name.size() * sizeof(wchar_t) > 0xFFF0) return Err{os_error(ERROR_FILENAME_EXCED_RANGE)};
    // The record ends in the name, which runs past its declared one unit.
    // (FILE_RENAME_INFO is FILE_RENAME_INFORMATION's layout.) Given to
    // ntdll itself: kernel32 would take the name for a path of its own.
    std::vector<unsigned char> record(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
    info->ReplaceIfExists = taken == Taken::Replace ? TRUE : FALSE;
    info->RootDirectory = handle_of(to_folder);
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->FileName);
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtSetInformationFile(*h, &io, info, static_cast<ULONG>(record.size()),
                                                 FileRenameInformation);
    if (status < 0) return Err{os_error(static_cast<int>(RtlNtStatusToDosError(status)))};
    return ok_unit();
}

}  // namespace

Status<> rename_replacing_at(const FileHandle& from_folder, const std::string& from,
                             const FileHandle& to_folder, const std::string& to) {
    return move(from_folder, from, to_folder, to, Taken::Replace);
}

Status<> rename_no_replace_at(const FileHandle& from_folder, const std::string& from,
                              const FileHandle& to_folder, const std::string& to) {
    return move(from_folder, from, to_folder, to, Taken::Fail);
}

Status<> remove_file_at(const FileHandle& folder, const std::string& name) {
    auto h = win32::open_relative(handle_of(folder), name_of(name), DELETE, 0, FILE_OPEN,
                                  FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT);
    if (!h) return Err{std::move(h).error()};
    FileHandle held = adopt(*h);
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(*h, FileDispositionInfo, &gone, sizeof gone)) {
        return Err{last_os_error()};
    }
    return ok_unit();
}

namespace {

bool is_name_surrogate(DWORD tag) {
    return (tag & 0x20000000) != 0;  // IsReparseTagNameSurrogate
}

}  // namespace

Result<std::vector<RawDirEntry>> read_folder(FileHandle folder) {
    auto info = info_of(handle_of(folder));
    if (!info) return Err{std::move(info).error()};
    if (!info->is_dir) return Err{os_error(ERROR_DIRECTORY)};
    // Read through the folder's own handle, not by its path: a folder
    // swapped for a junction after it was opened is not the one listed.
    std::vector<DWORD> buffer(64 * 1024 / sizeof(DWORD));  // aligned as the records need
    std::vector<RawDirEntry> entries;
    FILE_INFO_BY_HANDLE_CLASS what = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!GetFileInformationByHandleEx(handle_of(folder), what, buffer.data(),
                                          static_cast<DWORD>(buffer.size() * sizeof(DWORD)))) {
            const DWORD err = GetLastError();
            // ERROR_FILE_NOT_FOUND: nothing in it, not even "." (a drive's root).
            if (err == ERROR_NO_MORE_FILES || err == ERROR_FILE_NOT_FOUND) return entries;
            return Err{os_error(static_cast<int>(err))};
        }
        what = FileIdBothDirectoryInfo;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (size_t at = 0;;) {
            const auto* e = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
            const std::wstring_view name(e->FileName, e->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                // A name with a lone surrogate could not be reached by its
                // UTF-8 form again: it is left out, as unreachable names are
                // on Linux.
                if (auto utf8 = win32::narrow_exact(name)) {
                    const DWORD a = e->FileAttributes;
                    // With the reparse attribute, EaSize holds the tag.
                    const bool surrogate =
                        (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && is_name_surrogate(e->EaSize);
                    entries.push_back(RawDirEntry{
                        std::move(*utf8), (a & FILE_ATTRIBUTE_DIRECTORY) != 0 && !surrogate});
                }
            }
            if (e->NextEntryOffset == 0) break;
            at += e->NextEntryOffset;
        }
    }
}

namespace {

// An absolute path taken apart: its prefix (drive, share, extended or
// device prefix), whether a separator follows it, and its names.
struct WinPath {
    std::string_view prefix;
    bool rooted = false;
    std::vector<std::string_view> names;
};

bool sep(char c) {
    return c == '\\' || c == '/';
}

WinPath parse(std::string_view p) {
    WinPath out;
    size_t i = 0;
    auto component_end = [&](size_t from) {
        size_t e = from;
        while (e < p.size() && !sep(p[e])) ++e;
        return e;
    };
    if (p.size() >= 4 && sep(p[0]) && sep(p[1]) && (p[2] == '?' || p[2] == '.') && sep(p[3])) {
        // "\\?\C:", "\\?\UNC\server\share", "\\?\Volume{...}", "\\.\device".
        size_t e = component_end(4);
        std::string_view first = p.substr(4, e - 4);
        if (first.size() == 3 && (first[0] == 'U' || first[0] == 'u') &&
            (first[1] == 'N' || first[1] == 'n') && (first[2] == 'C' || first[2] == 'c')) {
            e = component_end(e + 1);
            e = component_end(e + 1);
        }
        i = std::min(e, p.size());
    } else if (p.size() >= 2 && sep(p[0]) && sep(p[1])) {
        // "\\server\share".
        size_t e = component_end(2);
        e = component_end(std::min(e + 1, p.size()));
        i = std::min(e, p.size());
    } else if (p.size() >= 2 && p[1] == ':') {
        i = 2;
    }
    out.prefix = p.substr(0, i);
    // Extended, device and share prefixes are absolute themselves; after a
    // drive letter, a separator tells "C:\x" from the drive-relative "C:x".
    const bool absolute_prefix = i > 2;
    out.rooted = absolute_prefix || (i < p.size() && sep(p[i]));
    while (i < p.size()) {
        while (i < p.size() && sep(p[i])) ++i;
        size_t e = component_end(i);
        std::string_view name = p.substr(i, e - i);
        if (!name.empty() && name != ".") out.names.push_back(name);
        i = e;
    }
    return out;
}

bool same(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return win32::same_name(wide(a), wide(b));
}

// The number of names of base, when path is base or lies below it.
std::optional<size_t> within(const WinPath& path, const WinPath& base) {
    if (path.rooted != base.rooted || !same(path.prefix, base.prefix)) return std::nullopt;
    if (path.names.size() < base.names.size()) return std::nullopt;
    for (size_t k = 0; k < base.names.size(); ++k) {
        if (!same(path.names[k], base.names[k])) return std::nullopt;
    }
    return base.names.size();
}

}  // namespace

std::string parent_folder(const std::string& path) {
    const WinPath p = parse(path);
    if (p.names.empty()) return path;
    if (p.names.size() == 1) {
        return std::string(p.prefix) + (p.rooted ? "\\" : (p.prefix.empty() ? "." : ""));
    }
    // Up to the end of the last name but one.
    const std::string_view before = p.names[p.names.size() - 2];
    const size_t end = static_cast<size_t>(before.data() - path.data()) + before.size();
    return path.substr(0, end);
}

std::string join_path(const std::string& path, std::string_view relative) {
    std::string out = path;
    if (out.empty() || !sep(out.back())) out.push_back('\\');
    for (char c : relative) out.push_back(c == '/' ? '\\' : c);
    return out;
}

bool path_is_within(std::string_view path, std::string_view base) {
    return within(parse(path), parse(base)).has_value();
}

std::optional<std::string> relative_path_below(std::string_view path, std::string_view base) {
    const WinPath p = parse(path);
    const auto skip = within(p, parse(base));
    if (!skip) return std::nullopt;
    std::string out;
    for (size_t k = *skip; k < p.names.size(); ++k) {
        if (!out.empty()) out.push_back('/');
        out.append(p.names[k]);
    }
    return out;
}

bool names_are_addressable(std::string_view) {
    return true;
}

}  // namespace tsry
