// The fonts on Windows: the interface fonts from the Fonts folder of the
// Windows folder (WINDIR, else "C:\Windows"), and every font file of that
// folder and of the user's own (%LOCALAPPDATA%\Microsoft\Windows\Fonts)
// listed for the font database to read. The families need no aliases.
// A fresh wine prefix's Fonts folder is empty: the interface then has no
// fonts of its own until some are put there.
#include <windows.h>

#include <optional>

#include "platform/files/files_win32.h"
#include "platform/system_fonts/system_fonts.h"

namespace tsry {

namespace {

std::optional<std::string> environment(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return std::nullopt;
        if (n < value.size()) {
            value.resize(n);
            return win32::narrow(value);
        }
        value.resize(n);
    }
}

bool is_font_file(std::wstring_view name) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos) return false;
    const std::wstring_view ext = name.substr(dot + 1);
    for (const wchar_t* known : {L"ttf", L"otf", L"ttc", L"otc"}) {
        if (win32::same_name(ext, known)) return true;
    }
    return false;
}

void add_font_files(const std::string& folder, std::vector<std::string>& files) {
    const std::wstring pattern = win32::system_path(join_path(folder, "*"));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return;  // no such folder: no fonts there
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (!is_font_file(found.cFileName)) continue;
        if (auto name = win32::narrow_exact(found.cFileName))
            files.push_back(join_path(folder, *name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::string interface_font_path(std::string_view file) {
    const std::optional<std::string> windir = environment(L"WINDIR");
    return windows_font_path(windir ? windir->c_str() : nullptr, file);
}

std::vector<std::pair<std::string, std::string>> interface_family_aliases() {
    return {};
}

SystemFonts list_system_fonts() {
    SystemFonts out;
    const std::optional<std::string> windir = environment(L"WINDIR");
    add_font_files(windir ? join_path(*windir, "Fonts") : "C:\\Windows\\Fonts", out.files);
    if (const std::optional<std::string> local = environment(L"LOCALAPPDATA")) {
        add_font_files(join_path(*local, "Microsoft/Windows/Fonts"), out.files);
    }
    return out;
}

}  // namespace tsry
