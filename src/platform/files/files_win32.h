// Shared by the Win32 files of the platform layer (included by *_win32.cpp
// only): UTF-16 at the system's edge, handles inside FileHandle, the final
// path of a handle, opening relative to a folder's handle.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/files/files.h"
#include "platform/files/native_handle.h"
#include "platform/files/utf16.h"

namespace tsry::win32 {

// UTF-8 -> UTF-16 and back, as the Win32 calls take and give it (wchar_t is
// UTF-16 on Windows).
std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// None when utf16 holds a lone surrogate.
std::optional<std::string> narrow_exact(std::wstring_view utf16);

// An absolute path as the wide calls take it: "/" turned into "\", made
// absolute and normal (GetFullPathNameW), and given the extended prefix
// ("\\?\", "\\?\UNC\") so that no length limit applies. A path in the
// extended form already is passed as it is, but for its separators.
std::wstring system_path(std::string_view path);

inline HANDLE handle_of(const FileHandle& f) {
    return reinterpret_cast<HANDLE>(native_handle(f));
}

inline FileHandle adopt(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return FileHandle();
    return adopt_native_handle(reinterpret_cast<intptr_t>(h));
}

// The handle's final path (every junction and link resolved, names as the
// file system spells them) in the extended "\\?\" form, as UTF-8.
Result<std::string> final_path(HANDLE h);

// The same path read from the handle's object name, the drive found for its
// device: what final_path answers when GetFinalPathNameByHandleW refuses a
// long one (wine 8). None when the name cannot be read or no drive stands
// for its device.
std::optional<std::string> final_path_by_object_name(HANDLE h);

// Opens name (names separated by "\"; L"" for the folder itself) relative
// to the folder's handle with NtCreateFile: the open sees the folder the
// handle holds, wherever it has been moved since. disposition is FILE_OPEN
// or FILE_CREATE (CreateFileW's OPEN_EXISTING and CREATE_NEW), options the
// FILE_*_FILE flags; the handle is synchronous and shares reading, writing
// and deleting with everyone.
Result<HANDLE> open_relative(HANDLE folder, std::wstring_view name, ACCESS_MASK access,
                             ULONG attributes, ULONG disposition, ULONG options);

// Two names the way NTFS compares them: without case (the file system's own
// upper-case table, through CompareStringOrdinal).
bool same_name(std::wstring_view a, std::wstring_view b);

}  // namespace tsry::win32
