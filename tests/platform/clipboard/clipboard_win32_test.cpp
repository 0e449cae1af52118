// label: platform
// links: tsry_files
// timeout: 300
// The Windows clipboard client against another program: under wine the
// Windows clipboard is X's CLIPBOARD selection, so xclip (a Linux program)
// reads what the client wrote, byte for byte but for the line breaks wine
// turns (CR LF here, LF in X). A clipboard that another Windows process
// holds open is named as held.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "support/temp_folder.h"
#include "support/unix_program.h"
#include "support/wine.h"

namespace tsry {
namespace {

using testing::shell_quoted;
using testing::unix_path_of;

// The holder's side: this program started again with TSRY_HOLD_CLIPBOARD
// naming a folder; it opens the clipboard, says so, and keeps it open
// until the folder holds "release" (at most a minute).
[[noreturn]] void hold_clipboard(const std::string& folder) {
    const std::filesystem::path at = system_path(folder);
    if (!OpenClipboard(nullptr)) ExitProcess(3);
    CloseHandle(
        CreateFileW((at / "held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    for (int i = 0; i < 6000 && !std::filesystem::exists(at / "release"); ++i) Sleep(10);
    CloseClipboard();
    ExitProcess(0);
}

const bool is_holder = [] {
    const char* folder = std::getenv("TSRY_HOLD_CLIPBOARD");
    if (folder && *folder) hold_clipboard(folder);
    return false;
}();

std::string repeated(std::string_view piece, size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

std::string with_crlf(const std::string& lf) {
    std::string out;
    out.reserve(lf.size() + lf.size() / 8);
    for (char c : lf) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

class WineClipboard : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!running_under_wine()) GTEST_SKIP() << "the other program is xclip, through wine";
        (void)is_holder;
        // One clipboard for every test program running at once: each test
        // has it to itself.
        turn_ = CreateMutexW(nullptr, FALSE, L"Local\\tsry-clipboard-tests");
        WaitForSingleObject(turn_, INFINITE);
    }
    void TearDown() override {
        if (!turn_) return;
        ReleaseMutex(turn_);
        CloseHandle(turn_);
    }
    HANDLE turn_ = nullptr;

    // What xclip reads from the CLIPBOARD selection.
    std::string xclip_reads() {
        const std::string out = unix_path_of(dir_.at("out"));
        EXPECT_EQ(testing::run_unix("xclip -o -selection clipboard > " + shell_quoted(out), 120000),
                  0);
        return dir_.read("out");
    }

    std::unique_ptr<Clipboard> clipboard_ = make_system_clipboard();
    TempFolder dir_;
};

TEST_F(WineClipboard, WhatTheClientWritesXclipReads_WineOnly) {
    struct Case {
        const char* what;
        std::string windows;  // as written here
        std::string x;        // as xclip reads it
    };
    const std::string line = "Tessary \u2014 na\u00efve caf\u00e9 \u4f60\u597d \U0001F600\n";
    std::vector<Case> cases = {
        {"ten bytes", "0123456789", "0123456789"},
        {"emoji and CR LF", "caf\u00e9 \U0001F600\r\nnext", "caf\u00e9 \U0001F600\nnext"},
        {"1 MB", with_crlf(repeated(line, 1u << 20)), repeated(line, 1u << 20)},
        {"20 MB", with_crlf(repeated(line, 20u << 20)), repeated(line, 20u << 20)},
    };
    // The largest wine carries: it hands X the whole text in one property,
    // and Xvfb refuses to read back one of 128 MiB (BadImplementation), so
    // 127 MiB of ASCII is the most. Some 1 GB of memory: by hand only.
    if (std::getenv("TSRY_CLIPBOARD_LARGEST")) {
        const std::string ascii = repeated("0123456789 abcdefghijklmnopqrstuvwxyz\n", 127u << 20);
        cases.push_back({"127 MB", with_crlf(ascii), ascii});
    }
    for (const Case& c : cases) {
        auto st = clipboard_->set_text(c.windows);
        ASSERT_TRUE(st.ok()) << c.what << ": " << st.error();
        const std::string got = xclip_reads();
        EXPECT_EQ(got.size(), c.x.size()) << c.what;
        EXPECT_TRUE(got == c.x) << c.what;
        // And the client reads back what it wrote.
        auto back = clipboard_->get_text();
        ASSERT_TRUE(back.ok()) << c.what << ": " << back.error();
        EXPECT_TRUE(*back == c.windows) << c.what;
    }
}

TEST_F(WineClipboard, AnEmptyClipboardIsNamedAsEmpty_WineOnly) {
    auto put = clipboard_->set_text("");
    ASSERT_TRUE(put.ok()) << put.error();
    auto got = clipboard_->get_text();
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), kClipboardEmpty);
}

TEST_F(WineClipboard, AClipboardHeldByAnotherProcessIsNamedAsHeld_WineOnly) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(L"TSRY_HOLD_CLIPBOARD", system_path(dir_.path).c_str());
    std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &si, &pi);
    SetEnvironmentVariableW(L"TSRY_HOLD_CLIPBOARD", nullptr);
    ASSERT_TRUE(started);
    CloseHandle(pi.hThread);
    for (int i = 0; i < 6000 && !dir_.exists("held"); ++i) {
        if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) break;
    }
    ASSERT_TRUE(dir_.exists("held")) << "the holder could not open the clipboard";

    auto got = clipboard_->get_text();
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), kClipboardHeld);
    auto put = clipboard_->set_text("not now");
    ASSERT_FALSE(put.ok());
    EXPECT_EQ(put.error(), kClipboardHeld);

    dir_.write("release", "");
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(pi.hProcess);
    EXPECT_TRUE(clipboard_->set_text("now").ok());
}

}  // namespace
}  // namespace tsry
