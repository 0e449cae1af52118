// label: platform
// links: tsry_shell tsry_files
// timeout: 180
// Opening a link on Windows through the real shell: under wine ShellExecuteW
// of a URL reaches winebrowser, which hands http and https to the browser
// and mailto to the mail program its settings name. Stand-ins for both
// record the arguments they get; the links the program opens arrive
// unchanged, and the ones it refuses never reach the shell.
//
// Wine's browser and mailer are looked up on the PATH wine itself started
// with (a Windows process cannot change it), so the stand-ins are named by
// their full paths in HKCU\Software\Wine\WineBrowser ("Browsers" and
// "Mailers"), set for the test and put back after it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <set>

#include "platform/launch/launch.h"
#include "support/temp_folder.h"
#include "support/unix_program.h"
#include "support/wine.h"
#include "ui/commands/commands.h"
#include "ui/state/services.h"

namespace tsry {
namespace {

using testing::shell_quoted;
using testing::unix_path_of;

constexpr const wchar_t* kBrowserKey = L"Software\\Wine\\WineBrowser";

// One value of the wine browser's settings, set for as long as this lives.
class BrowserSetting {
  public:
    BrowserSetting(const wchar_t* name, const std::string& value) : name_(name) {
        RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        wchar_t old[4096];
        DWORD bytes = sizeof old;
        DWORD type = 0;
        if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(old), &bytes) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            old_ = std::wstring(old, bytes / sizeof(wchar_t));
            while (!old_->empty() && old_->back() == L'\0') old_->pop_back();
        }
        put(system_path(value).wstring());
    }
    ~BrowserSetting() {
        if (old_) {
            put(*old_);
        } else {
            RegDeleteValueW(key_, name_);
        }
        RegCloseKey(key_);
    }
    BrowserSetting(const BrowserSetting&) = delete;
    BrowserSetting& operator=(const BrowserSetting&) = delete;

  private:
    void put(const std::wstring& value) {
        RegSetValueExW(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    const wchar_t* name_;
    HKEY key_ = nullptr;
    std::optional<std::wstring> old_;
};

class WineShellLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!running_under_wine()) GTEST_SKIP() << "the stand-ins are Linux programs, through wine";
        // One browser setting for every test program running at once: each
        // test has it to itself.
        turn_ = CreateMutexW(nullptr, FALSE, L"Local\\tsry-shell-link-tests");
        WaitForSingleObject(turn_, INFINITE);
        dir_.make_folder("calls");
        // Each call leaves one file: the program's own name, then its
        // arguments, each ended by a zero byte (written aside, then moved in
        // whole).
        const std::string calls = unix_path_of(dir_.at("calls"));
        for (const char* name : {"xdg-open", "xdg-email"}) {
            dir_.write(name, "#!/bin/sh\nprintf '%s\\0' " + std::string(name) + " \"$@\" > " +
                                 shell_quoted(calls) + "/.$$ && mv " + shell_quoted(calls) +
                                 "/.$$ " + shell_quoted(calls) + "/$$.call\n");
        }
        ASSERT_EQ(testing::run_unix("chmod +x " + shell_quoted(unix_path_of(dir_.at("xdg-open"))) +
                                    " " + shell_quoted(unix_path_of(dir_.at("xdg-email")))),
                  0);
        browsers_.emplace(L"Browsers", unix_path_of(dir_.at("xdg-open")));
        mailers_.emplace(L"Mailers", unix_path_of(dir_.at("xdg-email")));
        services_.open_url = open_url_with_desktop;
    }
    void TearDown() override {
        browsers_.reset();
        mailers_.reset();
        if (!turn_) return;
        ReleaseMutex(turn_);
        CloseHandle(turn_);
    }

    // Every call recorded so far: the program and its arguments.
    std::multiset<std::vector<std::string>> calls() const {
        std::multiset<std::vector<std::string>> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_.plain_at("calls"))) {
            if (e.path().extension() != ".call") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::vector<std::string> args;
            for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
            out.insert(args);
        }
        return out;
    }
    // Waits until n calls were recorded (at most 30 s).
    std::multiset<std::vector<std::string>> wait_for_calls(size_t n) const {
        for (int i = 0; i < 3000; ++i) {
            auto got = calls();
            if (got.size() >= n) return got;
            Sleep(10);
        }
        return calls();
    }

    HANDLE turn_ = nullptr;
    TempFolder dir_;
    std::optional<BrowserSetting> browsers_;
    std::optional<BrowserSetting> mailers_;
    AppServices services_;
};

TEST_F(WineShellLinks, OpenedLinksReachTheDesktopsOpenerUnchanged_WineOnly) {
    struct Case {
        const char* url;
        const char* program;
        const char* arrives = nullptr;  // when not the url itself
    };
    const Case cases[] = {
        {"http://example.com/", "xdg-open"},
        {"https://example.com/a/b?q=x&r=%20y#part", "xdg-open"},
        // The shell writes a URL's scheme and host in their canonical small
        // letters (they are the same URL); the rest is left as it was.
        {"HTTPS://EXAMPLE.COM/Capitals", "xdg-open", "https://example.com/Capitals"},
        {"https://example.com/caf\u00e9", "xdg-open"},
        {"mailto:someone@example.com?subject=Hello%20there", "xdg-email"},
    };
    std::multiset<std::vector<std::string>> expected;
    for (const Case& c : cases) {
        EXPECT_TRUE(open_link(services_, c.url)) << c.url;
        expected.insert({c.program, c.arrives ? c.arrives : c.url});
    }
    EXPECT_EQ(wait_for_calls(expected.size()), expected);
}

TEST_F(WineShellLinks, RefusedLinksNeverReachTheShell_WineOnly) {
    for (const char* url :
         {"file:///etc/passwd", "FILE:C:/windows/win.ini", "javascript:alert(1)", "notes/other.md",
          "example.com", "ftp://example.com/", "", "https://example.com/\nnext",
          "https://example.com/\ttab", "https://example.com/\x7f", "https://example.com/\xff"}) {
        EXPECT_FALSE(open_link(services_, url)) << url;
    }
    // One link opened after them: once it has arrived, nothing else came.
    ASSERT_TRUE(open_link(services_, "https://example.com/after"));
    const std::multiset<std::vector<std::string>> only = {
        {"xdg-open", "https://example.com/after"}};
    EXPECT_EQ(wait_for_calls(1), only);
}

}  // namespace
}  // namespace tsry
