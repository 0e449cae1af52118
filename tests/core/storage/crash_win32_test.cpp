// label: storage
// links: tsry_files
// timeout: 1800
// A Windows writer killed with SIGKILL (its wine process ended by the Linux
// kernel, with no chance to finish or clean up) at a random moment of
// write_atomically over an existing 50 MB file leaves that file holding the
// whole old or the whole new text. A killed writer cannot remove its own
// temporary file: each round counts what it left and removes it.
//
// TSRY_CRASH_ROUNDS sets the rounds (default 3: CI's two cores; 50 or more
// by hand, some 2 s a round).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "core/storage/folder_storage.h"
#include "support/temp_folder.h"
#include "support/unix_program.h"
#include "support/wine.h"

namespace tsry {
namespace {

constexpr size_t kBytes = 50u << 20;

int rounds() {
    const char* set = std::getenv("TSRY_CRASH_ROUNDS");
    const int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : 3;
}

// Two texts of about 50 MB, of different lengths and fills.
std::string text_of(char fill, size_t bytes) {
    std::string out;
    out.reserve(bytes + 64);
    for (size_t i = 0; out.size() < bytes; ++i) {
        out += "line " + std::to_string(i) + " ";
        out.append(40, fill);
        out += '\n';
    }
    return out;
}
const std::string& old_text() {
    static const std::string text = text_of('a', kBytes);
    return text;
}
const std::string& new_text() {
    static const std::string text = text_of('b', kBytes + kBytes / 7);
    return text;
}

// The writer's side: this program started again with TSRY_CRASH_WRITER
// naming the folder. It says when its texts are ready, then rewrites
// doc.md, alternating the texts, until it is killed.
[[noreturn]] void write_until_killed(const std::string& folder) {
    const std::filesystem::path at = system_path(folder);
    auto canonical = canonical_path(folder);
    if (!canonical) ExitProcess(4);
    FolderStorage storage(*canonical);
    const Rope texts[2] = {Rope::from_text(new_text()), Rope::from_text(old_text())};
    CloseHandle(
        CreateFileW((at / "ready").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    for (unsigned i = 0;; ++i) {
        if (!storage.write_atomically("doc.md", texts[i % 2]).ok()) ExitProcess(5);
    }
}

const bool is_writer = [] {
    const char* folder = std::getenv("TSRY_CRASH_WRITER");
    if (folder && *folder) write_until_killed(folder);
    return false;
}();

// What reading the target found: its bytes, or why they could not be read.
struct TargetRead {
    std::optional<std::string> bytes;  // nothing when it could not be read whole
    std::string failure;               // what went wrong, for the report
};

// The target's bytes, once the killed writer's handles are gone: wine's
// server may still hold them for a moment after the process is seen to end,
// and a sharing violation then is no answer about the file. A read that
// fails part-way is no answer either: it is reported as such, never taken
// for a short file.
TargetRead read_when_free(const std::filesystem::path& file) {
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int i = 0; i < 6000; ++i) {
        h = CreateFileW(file.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
        Sleep(10);
    }
    if (h == INVALID_HANDLE_VALUE) {
        return {std::nullopt, "cannot be opened (error " + std::to_string(GetLastError()) + ")"};
    }
    LARGE_INTEGER size{};
    const bool sized = GetFileSizeEx(h, &size) != 0;
    std::string out;
    char buffer[1 << 16];
    DWORD got = 0;
    BOOL read_ok = TRUE;
    while ((read_ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr)) && got > 0) {
        out.append(buffer, got);
    }
    const DWORD read_error = read_ok ? 0 : GetLastError();
    CloseHandle(h);
    if (!read_ok) {
        return {std::nullopt, "read failed after " + std::to_string(out.size()) + " bytes (error " +
                                  std::to_string(read_error) + ")"};
    }
    if (sized && static_cast<uint64_t>(size.QuadPart) != out.size()) {
        return {std::nullopt, "read " + std::to_string(out.size()) + " bytes of a file of " +
                                  std::to_string(size.QuadPart)};
    }
    return {std::move(out), {}};
}

// The folder as Linux sees it (names, sizes, inodes), for a failure's report.
std::string folder_seen_by_linux(const TempFolder& dir) {
    const std::string listing = path_text(dir.plain_at("listing.txt"));
    const std::string unix_dir = testing::unix_path_of(path_text(dir.plain_at("")));
    const std::string unix_listing = testing::unix_path_of(listing);
    (void)testing::run_unix("ls -lai " + testing::shell_quoted(unix_dir) + " > " +
                            testing::shell_quoted(unix_listing) + " 2>&1; df -h " +
                            testing::shell_quoted(unix_dir) + " >> " +
                            testing::shell_quoted(unix_listing) + " 2>&1");
    return dir.read("listing.txt");
}

HANDLE start_writer(const TempFolder& dir, const std::string& mark) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(L"TSRY_CRASH_WRITER", system_path(dir.path).c_str());
    std::wstring line =
        L"\"" + std::wstring(self) + L"\" --gtest_list_tests " + system_path(mark).wstring();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &si, &pi);
    SetEnvironmentVariableW(L"TSRY_CRASH_WRITER", nullptr);
    if (!started) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

TEST(AtomicWriteCrash, KilledWineWriterLeavesTheWholeOldOrTheWholeNewText_WineOnly) {
    if (!running_under_wine()) GTEST_SKIP() << "the writer is killed as a Linux process";
    (void)is_writer;
    TempFolder dir;
    FolderStorage storage(dir.path);
    // One write's duration scales the kill points to this machine: spread
    // over about two writes after the writer is ready.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(storage.write_atomically("doc.md", Rope::from_text(old_text())).ok());
    const auto one_write = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - before)
                               .count();
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay_ms(0, std::max<long>(2 * one_write, 50));

    // The writer's Linux process is the one whose arguments hold this mark
    // (wine shows a Windows process's command line as its Linux one);
    // exactly one is killed.
    const std::string mark =
        "--tsry-crash-writer=" + std::to_string(seed) + "-" + std::to_string(GetCurrentProcessId());
    // (Processes that end meanwhile are passed over in silence.)
    const std::string kill_writer =
        "n=0; for p in /proc/[0-9]*; do "
        "if { tr '\\0' '\\n' < $p/cmdline; } 2>/dev/null | grep -qxF -- " +
        testing::shell_quoted(mark) + "; then kill -KILL ${p#/proc/} && n=$((n+1)); fi; done; " +
        "[ $n -eq 1 ]";
    int saw_old = 0, saw_new = 0, left = 0;
    const int n = rounds();
    for (int round = 0; round < n; ++round) {
        dir.remove("ready");
        const HANDLE writer = start_writer(dir, mark);
        ASSERT_NE(writer, nullptr);
        for (int i = 0; i < 12000 && !dir.exists("ready"); ++i) {
            if (WaitForSingleObject(writer, 10) == WAIT_OBJECT_0) break;
        }
        ASSERT_TRUE(dir.exists("ready")) << "the writer did not start";
        Sleep(static_cast<DWORD>(delay_ms(rng)));
        ASSERT_EQ(testing::run_unix(kill_writer), 0) << "the writer's process was not found";
        ASSERT_EQ(WaitForSingleObject(writer, 60000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(writer, &code);
        CloseHandle(writer);
        ASSERT_NE(code, 5u) << "the writer's save failed";

        const TargetRead read = read_when_free(dir.plain_at("doc.md"));
        ASSERT_TRUE(read.bytes) << "round " << round << " (seed " << seed << "): doc.md "
                                << read.failure << "\n"
                                << folder_seen_by_linux(dir);
        const std::string& now = *read.bytes;
        ASSERT_TRUE(now == old_text() || now == new_text())
            << "round " << round << " (seed " << seed << "): " << now.size() << " bytes\n"
            << folder_seen_by_linux(dir);
        ++(now == old_text() ? saw_old : saw_new);
        for (const auto& e : std::filesystem::directory_iterator(dir.plain_at(""))) {
            if (path_text(e.path().filename()).rfind(".tmp", 0) != 0) continue;
            ++left;
            std::error_code ec;
            std::filesystem::remove(e.path(), ec);
        }
    }
    std::printf("%d rounds (one write %lld ms): %d old, %d new, %d temporaries left\n", n,
                static_cast<long long>(one_write), saw_old, saw_new, left);
}

}  // namespace
}  // namespace tsry
