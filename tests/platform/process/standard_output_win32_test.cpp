// label: platform
// links: tsry_files
// The line a measuring run prints reaches whoever started the program: the
// output it was handed (a redirection), or else the console of the program
// that started it, which a GUI program started from cmd.exe is not handed;
// with neither it writes nothing and still ends well. The writer is this
// program started again (TSRY_STDOUT_LINE names the line), as a process
// detached from every console and handed no output, as Windows starts a GUI
// program from a console.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/files_win32.h"
#include "platform/process/program.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

const bool is_writer = [] {
    const char* line = std::getenv("TSRY_STDOUT_LINE");
    if (line && *line) {
        write_standard_output(std::string(line) + "\n");
        ExitProcess(0);
    }
    return false;
}();

constexpr const char* kLine = "first_frame_ms=1.000,processing_ms=2.000";

// Starts the writer with the given output handle (none: handed nothing) and
// no console of its own; its exit code, or nothing when it did not end.
std::optional<DWORD> run_writer(HANDLE output) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(L"TSRY_STDOUT_LINE", win32::wide(kLine).c_str());
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = output;
    PROCESS_INFORMATION pi{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, output != nullptr,
                       DETACHED_PROCESS, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(L"TSRY_STDOUT_LINE", nullptr);
    if (!started) return std::nullopt;
    CloseHandle(pi.hThread);
    const bool ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    if (!ended) return std::nullopt;
    return code;
}

// The text of the console's screen buffer, row after row.
std::string console_text() {
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return {};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::wstring cells;
    if (GetConsoleScreenBufferInfo(out, &info)) {
        cells.resize(size_t(info.dwSize.X) * size_t(info.dwSize.Y));
        DWORD read = 0;
        ReadConsoleOutputCharacterW(out, cells.data(), static_cast<DWORD>(cells.size()), {0, 0},
                                    &read);
        cells.resize(read);
    }
    CloseHandle(out);
    return win32::narrow(cells);
}

TEST(StandardOutput, TheLineReachesTheOutputItWasHanded_WindowsOnly) {
    (void)is_writer;
    TempFolder dir;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(dir.plain_at("out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(run_writer(file), std::optional<DWORD>(0));
    CloseHandle(file);
    EXPECT_EQ(dir.read("out.txt"), std::string(kLine) + "\n");
}

TEST(StandardOutput, HandedNothingTheLineReachesTheConsoleOfWhoStartedIt_WindowsOnly) {
    // This test's own console stands for the cmd.exe the program was
    // started from.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    ASSERT_EQ(console_text().find(kLine), std::string::npos);
    EXPECT_EQ(run_writer(nullptr), std::optional<DWORD>(0));
    const std::string shown = console_text();
    FreeConsole();
    EXPECT_NE(shown.find(kLine), std::string::npos) << "the console shows: " << shown;
}

TEST(StandardOutput, WithNoConsoleAndNoOutputNothingIsWrittenAndTheProgramEndsWell_WindowsOnly) {
    FreeConsole();
    EXPECT_EQ(run_writer(nullptr), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace tsry
