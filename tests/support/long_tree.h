// Removing a test's folder tree whose paths run past 260 characters. The
// standard library's remove_all cannot reach them on Windows (the C
// runtime's calls under it take plain paths), so there the tree is removed
// through the extended "\\?\" form with the system's own calls. Links are
// removed first by the tests that make them: under wine a Linux link to a
// folder shows as that folder and would be gone through.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tsry::testing {

#if defined(_WIN32)
inline void remove_wide_tree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring item = path + L"\\" + name;
            const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (folder && !link) {
                remove_wide_tree(item);
            } else if (folder) {
                RemoveDirectoryW(item.c_str());
            } else {
                DeleteFileW(item.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}
#endif

// Removes the folder at path (the canonical form the storage layer gives,
// "\\?\..." on Windows) with everything in it.
inline void remove_long_tree(const std::string& path) {
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
#if defined(_WIN32)
    remove_wide_tree(p.wstring());
#else
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
#endif
}

// Removes the tree at path when it goes: declared after the folder it is
// in, it goes first, whatever ended the test.
struct LongTreeRemoval {
    std::string path;
    ~LongTreeRemoval() { remove_long_tree(path); }
};

}  // namespace tsry::testing
