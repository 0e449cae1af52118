// The program's folder, command line and environment on Windows, read in
// UTF-16.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "platform/files/files_win32.h"
#include "platform/process/program.h"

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
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    if (args == nullptr) return out;
    for (int i = 0; i < count; ++i) out.push_back(win32::narrow(args[i]));
    LocalFree(args);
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

}  // namespace tsry
