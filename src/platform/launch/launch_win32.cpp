// Starting programs and opening links on Windows: CreateProcessW with the
// arguments quoted as CommandLineToArgvW reads them, and ShellExecuteW with
// the verb "open" for a URL (no owner window, SW_SHOWNORMAL), which succeeded
// when it returns more than 32.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "platform/files/files_win32.h"
#include "platform/launch/launch.h"

namespace tsry {

namespace {

// One argument as the C runtime's parser (CommandLineToArgvW) splits it
// back: quoted when it holds a blank or a quote, backslashes before a quote
// doubled.
void append_quoted(std::wstring& line, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line.push_back(L'"');
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        if (c == L'"')
            line.append(slashes * 2 + 1, L'\\');
        else
            line.append(slashes, L'\\');
        slashes = 0;
        line.push_back(c);
    }
    line.append(slashes * 2, L'\\');
    line.push_back(L'"');
}

}  // namespace

bool launch_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::wstring line;
    for (const std::string& a : argv) {
        if (!line.empty()) line.push_back(L' ');
        append_quoted(line, win32::wide(a));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No application name: argv[0] is looked up as the system looks up a
    // command (the program's folder, the system folders, PATH).
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    // Nothing is waited for; the handles are not needed.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool open_url_with_desktop(const std::string& url) {
    const std::wstring target = win32::wide(url);
    const HINSTANCE got =
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(got) > 32;
}

}  // namespace tsry
