// label: platform
// links: tsry_files shell32
// The arguments a program is started with reach it as the shell splits its
// command line (CommandLineToArgvW), in UTF-8: names with spaces, accents,
// CJK and emoji, quotes and backslashes. The reader is this program started
// again with such a command line (TSRY_ARGUMENTS_FOLDER names the folder
// it writes them to, args.txt, one a line).
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/files_win32.h"
#include "platform/process/program.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

const bool is_reader = [] {
    const char* folder = std::getenv("TSRY_ARGUMENTS_FOLDER");
    if (folder && *folder) {
        std::string lines;
        for (const std::string& a : program_arguments(0, nullptr)) lines += a + "\n";
        bool wrote = false;
        if (auto dir = open_folder(folder))
            if (auto file = create_new_file_at(*dir, "args.txt"))
                wrote = static_cast<bool>(write_all(*file, lines));
        ExitProcess(wrote ? 0 : 1);
    }
    return false;
}();

std::vector<std::string> shell_split(const std::wstring& line) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 0; args != nullptr && i < count; ++i) out.push_back(win32::narrow(args[i]));
    LocalFree(args);
    return out;
}

TEST(ProgramArguments, AreTheShellsSplitOfTheCommandLineInUtf8_WindowsOnly) {
    TempFolder dir;
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring tail = win32::wide(
        " plain \"caf\xC3\xA9 notes.md\" \xE6\x97\xA5\xE6\x9C\xAC.md \xF0\x9F\x98\x80 "
        "--measure-startup \"C:\\Users\\Jos\xC3\xA9\\a b\\\\\" say\\\"hi\\\" \"\" x");
    const std::wstring line = L"\"" + std::wstring(self) + L"\"" + tail;
    const std::vector<std::string> expected = shell_split(line);
    ASSERT_EQ(expected.size(), 10u);
    EXPECT_EQ(expected[2], "caf\xC3\xA9 notes.md");

    {
        SetEnvironmentVariableW(L"TSRY_ARGUMENTS_FOLDER", win32::wide(dir.path).c_str());
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::wstring mutable_line = line;
        const BOOL started = CreateProcessW(self, mutable_line.data(), nullptr, nullptr, FALSE, 0,
                                            nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableW(L"TSRY_ARGUMENTS_FOLDER", nullptr);
        ASSERT_TRUE(started) << GetLastError();
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ASSERT_EQ(code, 0u);
        const std::string text = dir.read("args.txt");
        std::vector<std::string> got;
        for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            got.push_back(text.substr(at, nl - at));
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace tsry
