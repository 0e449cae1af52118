// The program's folder, command line and environment on Windows, read in
// UTF-16; its standard output, which a GUI program may have to find first.
//
// Under wine a GUI program started from a console is handed that console's
// output, as a redirected one is on Windows: the attach to the parent's
// console is for Windows, where cmd.exe and PowerShell hand a GUI program
// nothing.
#include <windows.h>

#include <algorithm>

#include "platform/files/files_win32.h"
#include "platform/process/program.h"

// msvcrt's command-line split, which its start-up code calls for wmain;
// no public header declares it. The arrays stay msvcrt's.
struct MsvcrtStartupInfo {
    int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                              MsvcrtStartupInfo* info);

namespace tsry {

std::string program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ".";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);  // cut short: a longer buffer
    }
    return parent_folder(win32::narrow(path));
}

std::vector<std::string> program_arguments(int, char**) {
    // The C runtime's own split of the process's command line, in UTF-16
    // (the argv main is given is in the ANSI code page). CommandLineToArgvW
    // splits it the same way, but loading shell32 for it before the first
    // frame cost some 20 ms under wine.
    int count = 0;
    wchar_t** args = nullptr;
    wchar_t** env = nullptr;
    MsvcrtStartupInfo info{};
    std::vector<std::string> out;
    if (__wgetmainargs(&count, &args, &env, 0, &info) < 0 || args == nullptr) return out;
    for (int i = 0; i < count; ++i) out.push_back(win32::narrow(args[i]));
    return out;
}

std::optional<std::string> environment_value(const char* name) {
    const std::wstring key = win32::wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n =
            GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (n < value.size()) {
            value.resize(n);
            return win32::narrow(value);
        }
        value.resize(n);  // n is the size needed, the terminator included
    }
}

namespace {

// Whether the handle is one the process can write to (a file, a pipe or a
// console handed down).
bool writable(HANDLE h) {
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void write_standard_output(std::string_view text) {
    // Written to the system's handle as it is: the C runtime's text mode
    // would make the line feed CR LF.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE console = INVALID_HANDLE_VALUE;
    if (!writable(out)) {
        // Attached only for this: a program attached to a console ends with
        // it when the user closes that console's window.
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
        console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console == INVALID_HANDLE_VALUE) return;
        out = console;
    }
    while (!text.empty()) {
        DWORD put = 0;
        const DWORD n = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 20));
        if (!WriteFile(out, text.data(), n, &put, nullptr) || put == 0) break;
        text.remove_prefix(put);
    }
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
}

}  // namespace tsry
