// Links in a Windows test's folders. Under wine the file system is Linux's,
// so what another program would leave there is a Linux symbolic link, made
// by ln; on Windows itself a symbolic link (unprivileged, in developer mode)
// or, for a folder where that is refused, a junction.
#pragma once

#include <windows.h>

#include <string>

#include "support/temp_folder.h"
#include "support/unix_program.h"
#include "support/wine.h"

namespace tsry::testing {

// A link at `at` (a Windows path) to `target`: a Windows path, or a
// relative one with "/" (kept relative). True when it was made.
inline bool make_link(const std::string& target, const std::string& at, bool folder) {
    const bool relative = target.find(':') == std::string::npos && target.rfind("\\\\", 0) != 0;
    if (running_under_wine()) {
        const std::string to = relative ? target : unix_path_of(target);
        return run_unix("ln -s " + shell_quoted(to) + " " + shell_quoted(unix_path_of(at))) == 0;
    }
    std::wstring to = system_path(target).make_preferred().wstring();
    const std::wstring link = system_path(at).wstring();
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (folder) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    if (CreateSymbolicLinkW(link.c_str(), to.c_str(), flags)) return true;
    if (!folder || relative) return false;
    std::wstring line = L"cmd.exe /c mklink /J \"" + link + L"\" \"" + to + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi)) {
        return false;
    }
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0;
}

// Removes the link at `at` itself, never what it leads to. A test removes
// its links before its folders: under wine a Linux link to a folder looks
// like that folder, and removing the test's folder (std::filesystem's
// remove_all) would go through it and delete what it leads to, such as
// other tests' folders beside it.
inline void remove_link(const std::string& at, bool folder) {
    if (running_under_wine()) {
        // rm without -r takes a link, never a folder.
        run_unix("rm -f " + shell_quoted(unix_path_of(at)));
        return;
    }
    const std::wstring link = system_path(at).wstring();
    if (folder) {
        RemoveDirectoryW(link.c_str());
    } else {
        DeleteFileW(link.c_str());
    }
}

}  // namespace tsry::testing
