// label: window
// links: tsry_files
// timeout: 300
// The Windows file dialogs as a user meets them under wine: each shown on a
// thread of its own and owned by a window of the test's thread, as the
// program shows them, then answered through X by xdotool (a Linux program)
// with a typed path and Return, or cancelled with Escape. The folder
// browser the folder picker falls back to takes no typed text under wine:
// it is shown, and its OK and Cancel give what wine gives.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs/file_dialogs_win32.h"
#include "platform/files/files_win32.h"
#include "support/temp_folder.h"
#include "support/unix_program.h"
#include "support/wine.h"

namespace tsry {
namespace {

using testing::run_unix;
using testing::shell_quoted;
using win32::FileDialogMode;
using win32::narrow;

// No class of that name: the folder picker cannot be created, as on a shell
// that has none.
constexpr CLSID kNoSuchDialog = {
    0x7d1f0a52, 0x3c4e, 0x4b8a, {0x9e, 0x21, 0x5f, 0x0c, 0x6d, 0x88, 0x13, 0xa4}};

std::wstring wide(const std::string& utf8) {
    return system_path(utf8).wstring();
}

std::wstring text_of(HWND window) {
    // The dialog's own thread answers; it may be busy for a moment.
    wchar_t buf[1024] = {};
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(buf), reinterpret_cast<LPARAM>(buf),
                             SMTO_ABORTIFHUNG, 5000, &n)) {
        return L"";
    }
    return std::wstring(buf, n);
}

// The path as typed: the "\\?\" prefix of a canonical one dropped.
std::string typed_form(const std::string& path) {
    return path.rfind("\\\\?\\", 0) == 0 ? path.substr(4) : path;
}

// Keeps this thread's messages flowing until done() or the time is up: the
// dialog, owned by this thread's window, sends it messages (disabling it,
// activating it) and waits for the answers.
bool pump_until(const std::function<bool()>& done, DWORD milliseconds) {
    const ULONGLONG until = GetTickCount64() + milliseconds;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount64() > until) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A dialog shown on a thread of its own.
class DialogRun {
  public:
    explicit DialogRun(std::function<std::optional<std::string>()> show)
        : thread_([this, show = std::move(show)] {
              thread_id_ = GetCurrentThreadId();
              answer_ = show();
              done_ = true;
          }) {}
    ~DialogRun() {
        // A dialog still open ends with the test: closed as Cancel would.
        while (!done_) {
            if (HWND d = dialog()) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
            pump_until([&] { return done_.load(); }, 1000);
        }
        thread_.join();
    }
    DialogRun(const DialogRun&) = delete;
    DialogRun& operator=(const DialogRun&) = delete;

    bool done() const { return done_; }
    const std::optional<std::string>& answer() const { return answer_; }
    DWORD thread_id() const { return thread_id_; }

    // The dialog's window: the visible top-level window of the dialog's
    // thread that owns no other of them (a question it asks is owned by it).
    HWND dialog() const {
        std::vector<HWND> shown = windows();
        for (HWND w : shown) {
            const HWND owner = GetWindow(w, GW_OWNER);
            if (std::find(shown.begin(), shown.end(), owner) == shown.end()) return w;
        }
        return nullptr;
    }
    // A window it shows owned by the dialog (a question), if any.
    HWND question() const {
        const HWND d = dialog();
        for (HWND w : windows())
            if (d && GetWindow(w, GW_OWNER) == d) return w;
        return nullptr;
    }
    // The field that has the keyboard focus on the dialog's thread.
    HWND focused_field() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!thread_id_ || !GetGUIThreadInfo(thread_id_, &info)) return nullptr;
        return info.hwndFocus;
    }

  private:
    std::vector<HWND> windows() const {
        std::vector<HWND> out;
        if (!thread_id_) return out;
        EnumThreadWindows(
            thread_id_,
            [](HWND w, LPARAM to) {
                if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(to)->push_back(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&out));
        return out;
    }

    std::atomic<bool> done_{false};
    std::atomic<DWORD> thread_id_{0};
    std::optional<std::string> answer_;
    std::thread thread_;
};

// A window's class name ("Edit", "SysListView32"...), for failure messages.
std::string class_of(HWND window) {
    wchar_t name[256] = {};
    if (!window || !GetClassNameW(window, name, std::size(name))) return "(no window)";
    return narrow(name);
}

// The X window wine shows a top-level window in.
std::string x_window_of(HWND window) {
    const auto id = reinterpret_cast<uintptr_t>(GetPropA(window, "__wine_x11_whole_window"));
    return id ? std::to_string(id) : "";
}

// The file types a file dialog offers, as its type list shows them.
std::vector<std::string> file_types(HWND dialog) {
    constexpr int kTypeList = 0x470;  // the common dialogs' "cmb1"
    const HWND list = GetDlgItem(dialog, kTypeList);
    std::vector<std::string> out;
    const auto n = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; list && i < n; ++i) {
        std::wstring item(size_t(SendMessageW(list, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        SendMessageW(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(wcslen(item.c_str()));
        out.push_back(narrow(item));
    }
    return out;
}

class WineDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!running_under_wine()) GTEST_SKIP() << "the keys come from xdotool, through wine's X";
        // One dialog on the X server at a time, whichever test program
        // shows it: each takes the keyboard focus.
        turn_ = CreateMutexW(nullptr, FALSE, L"Local\\tsry-dialog-tests");
        WaitForSingleObject(turn_, INFINITE);
        // The owner, as the program's window owns its dialogs.
        owner_ = CreateWindowExW(0, L"STATIC", L"Tessary \u2014 dialog owner",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        pump_until([] { return false; }, 100);
    }
    void TearDown() override {
        if (owner_) DestroyWindow(owner_);
        if (!turn_) return;
        ReleaseMutex(turn_);
        CloseHandle(turn_);
    }

    // Waits for the dialog's window with this title; its handle, null when
    // none came.
    HWND wait_dialog(DialogRun& run, const std::wstring& title) {
        HWND found = nullptr;
        pump_until(
            [&] {
                found = run.dialog();
                return run.done() || (found && text_of(found) == title && run.focused_field() &&
                                      !x_window_of(found).empty());
            },
            120000);
        if (run.done() || !found) return nullptr;
        EXPECT_EQ(text_of(found), title);
        return found;
    }

    // Keys typed through X into the dialog's window, once X's focus is
    // there; whether xdotool ran them.
    bool keys_to(HWND dialog, const std::string& xdotool_keys) {
        const std::string x = x_window_of(dialog);
        return run_unix("xdotool windowfocus --sync " + x + " " + xdotool_keys) == 0;
    }

    // Clicks the middle of a control of the dialog through X, as a user
    // puts the focus back into a field; whether xdotool ran.
    bool click_on(HWND control) {
        RECT r{};
        if (!GetWindowRect(control, &r)) return false;
        const long x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        return run_unix("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1") == 0;
    }

    // Replaces what the field holds with the path, as a user does. What it
    // held is selected with Home, Shift+End: wine's dialogs use the classic
    // edit field, which has no Ctrl+A, so a path typed again after a click
    // would land in the middle of the one typed before.
    bool type_into(HWND dialog, const std::string& path) {
        return keys_to(
            dialog, "key --clearmodifiers Home shift+End type --delay 10 -- " + shell_quoted(path));
    }

    // Types the path into the dialog's name field and presses Return; the
    // dialog's answer. The field's text is read from the dialog before
    // Return. The field is clicked first, as a user puts the focus there,
    // which leaves the caret in its text and nothing selected. Keys that did
    // not reach the field are typed again, at most three times: the focus
    // can move on while the dialog fills its folder view on a busy machine,
    // and a busy X server can drop the focus change.
    std::optional<std::string> answer_with(DialogRun& run, HWND dialog, HWND field,
                                           const std::string& path) {
        const std::wstring want = wide(path);
        for (int attempt = 0; attempt < 3 && !run.done(); ++attempt) {
            EXPECT_TRUE(click_on(field));
            EXPECT_TRUE(type_into(dialog, path));
            if (!pump_until([&] { return text_of(field) == want; }, 20000)) continue;
            EXPECT_TRUE(keys_to(dialog, "key --clearmodifiers Return"));
            if (pump_until([&] { return run.done(); }, 30000)) break;
        }
        EXPECT_TRUE(run.done()) << "the dialog stayed open; its field holds \""
                                << narrow(text_of(field)) << "\", the focus is on a "
                                << class_of(run.focused_field());
        return run.answer();
    }

    // Escape until the dialog has gone; its answer.
    std::optional<std::string> cancel(DialogRun& run, HWND dialog) {
        for (int attempt = 0; attempt < 3 && !run.done(); ++attempt) {
            EXPECT_TRUE(keys_to(dialog, "key --clearmodifiers Escape"));
            pump_until([&] { return run.done(); }, 30000);
        }
        EXPECT_TRUE(run.done()) << "Escape left the dialog open";
        return run.answer();
    }

    HANDLE turn_ = nullptr;
    HWND owner_ = nullptr;
    TempFolder dir_;
};

TEST_F(WineDialogs, EachDialogReturnsThePathTypedIntoIt_WineOnly) {
    dir_.write("old.md", "old\n");
    dir_.make_folder("notes");
    const std::string base = typed_form(dir_.path) + "\\";
    struct Case {
        const char* what;
        std::function<std::optional<std::string>(HWND)> show;
        std::wstring title;
        std::wstring field;  // what the field holds when shown
        std::string typed;
        std::string answer;
    };
    const Case cases[] = {
        {"save", [](HWND o) { return win32::file_dialog(FileDialogMode::Save, o); }, L"Save As",
         L"Untitled.md", base + "new.md", base + "new.md"},
        {"save, the default extension",
         [](HWND o) { return win32::file_dialog(FileDialogMode::Save, o); }, L"Save As",
         L"Untitled.md", base + "plan", base + "plan.md"},
        {"open", [](HWND o) { return win32::file_dialog(FileDialogMode::Open, o); }, L"Open", L"",
         base + "old.md", base + "old.md"},
        {"folder", [](HWND o) { return win32::folder_dialog(o, CLSID_FileOpenDialog); },
         L"Choose your Markdown workspace", L"", base + "notes", base + "notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRun run([&] { return c.show(owner_); });
        const HWND dialog = wait_dialog(run, c.title);
        ASSERT_NE(dialog, nullptr) << "no dialog titled " << narrow(c.title);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner_);
        EXPECT_FALSE(IsWindowEnabled(owner_)) << "the owner takes input beside its dialog";
        // The name field, which has the focus when the dialog shows.
        const HWND field = run.focused_field();
        EXPECT_EQ(narrow(text_of(field)), narrow(c.field));
        if (c.title != L"Choose your Markdown workspace") {
            const std::vector<std::string> types = {"Markdown (*.md;*.markdown)", "All files"};
            EXPECT_EQ(file_types(dialog), types);
        }
        EXPECT_EQ(answer_with(run, dialog, field, c.typed), c.answer);
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
}

TEST_F(WineDialogs, AnExistingFileIsReplacedOnlyAfterTheSaveDialogsQuestion_WineOnly) {
    dir_.write("old.md", "old\n");
    const std::string path = typed_form(dir_.at("old.md"));
    DialogRun run([&] { return win32::file_dialog(FileDialogMode::Save, owner_); });
    const HWND dialog = wait_dialog(run, L"Save As");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(type_into(dialog, path));
    ASSERT_TRUE(pump_until([&] { return text_of(run.focused_field()) == wide(path); }, 20000));
    ASSERT_TRUE(keys_to(dialog, "key --clearmodifiers Return"));
    HWND question = nullptr;
    ASSERT_TRUE(pump_until(
        [&] {
            question = run.question();
            return run.done() || (question && !x_window_of(question).empty());
        },
        30000));
    ASSERT_FALSE(run.done()) << "saved over the file without asking";
    // Its default answer is Yes.
    for (int attempt = 0; attempt < 3 && !run.done(); ++attempt) {
        EXPECT_TRUE(keys_to(question, "key --clearmodifiers Return"));
        pump_until([&] { return run.done(); }, 30000);
    }
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.answer(), path);
    EXPECT_EQ(dir_.read("old.md"), "old\n");  // the dialog only chooses
}

TEST_F(WineDialogs, EachDialogCancelledReturnsNothing_WineOnly) {
    struct Case {
        const char* what;
        std::function<std::optional<std::string>(HWND)> show;
        std::wstring title;
    };
    const Case cases[] = {
        {"save", [](HWND o) { return win32::file_dialog(FileDialogMode::Save, o); }, L"Save As"},
        {"open", [](HWND o) { return win32::file_dialog(FileDialogMode::Open, o); }, L"Open"},
        {"folder", [](HWND o) { return win32::folder_dialog(o, CLSID_FileOpenDialog); },
         L"Choose your Markdown workspace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRun run([&] { return c.show(owner_); });
        const HWND dialog = wait_dialog(run, c.title);
        ASSERT_NE(dialog, nullptr) << "no dialog titled " << narrow(c.title);
        EXPECT_EQ(cancel(run, dialog), std::nullopt);
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
}

// The children of a window whose text is the given one.
bool has_child_text(HWND window, const std::wstring& text) {
    struct Look {
        const std::wstring* text;
        bool found = false;
    } look{&text};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM to) {
            auto* l = reinterpret_cast<Look*>(to);
            if (text_of(child) == *l->text) l->found = true;
            return l->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&look));
    return look.found;
}

// Forced by a class that cannot be created. The browser's own caption is
// wine's "Browse for Folder"; the title is the text above its tree. It
// opens on the Desktop, which OK chooses.
TEST_F(WineDialogs, WithoutThePickerTheFolderBrowserIsShown_WineOnly) {
    wchar_t desktop[MAX_PATH] = {};
    ASSERT_EQ(
        SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop),
        S_OK);
    struct Case {
        const char* what;
        const char* key;
        std::optional<std::string> answer;
    };
    const Case cases[] = {{"OK", "Return", narrow(desktop)}, {"cancel", "Escape", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRun run([&] { return win32::folder_dialog(owner_, kNoSuchDialog); });
        HWND dialog = nullptr;
        pump_until(
            [&] {
                dialog = run.dialog();
                return run.done() ||
                       (dialog && has_child_text(dialog, L"Choose your Markdown workspace") &&
                        !x_window_of(dialog).empty());
            },
            120000);
        ASSERT_FALSE(run.done()) << "no folder browser; it answered "
                                 << run.answer().value_or("none");
        EXPECT_EQ(narrow(text_of(dialog)), "Browse for Folder");
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner_);
        EXPECT_FALSE(IsWindowEnabled(owner_));
        for (int attempt = 0; attempt < 3 && !run.done(); ++attempt) {
            EXPECT_TRUE(keys_to(dialog, std::string("key --clearmodifiers ") + c.key));
            pump_until([&] { return run.done(); }, 30000);
        }
        ASSERT_TRUE(run.done()) << c.key << " left the browser open";
        EXPECT_EQ(run.answer(), c.answer);
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
}

}  // namespace
}  // namespace tsry
