// label: window
// The Win32 event loop with a real window (under wine on the test run's X
// server): the proxy's messages in posting order, a wake-up deadline with
// nothing else to do, keys with the text they type, close, the presented
// frame on screen the right way up, Alt and F10 kept from the system menu,
// keys an input method takes kept from the editor, its windows placed at
// the caret,
// dropped files in order, the system theme followed, a DPI change and
// borderless full screen on the monitor. Each test waits for the state
// it looks for; the suite's time limit ends a test that never sees it.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <variant>
#include <vector>

#include "platform/window/proxy.h"
#include "platform/window/window.h"
#include "platform/window/window_win32.h"

namespace tsry {
namespace {

// Makes the window and its presenter when the loop resumes and hands every
// notice to the test's own functions; a handler called while it runs fails
// the test (the loop must never re-enter it).
class Recorder : public LoopHandler {
  public:
    std::shared_ptr<Window> window;
    std::unique_ptr<Presenter> presenter;
    std::vector<WindowEvent> events;
    std::vector<StartCause> causes;
    std::function<void(LoopControl&, StartCause)> on_new_events = [](LoopControl&, StartCause) {};
    std::function<void(LoopControl&)> on_resumed = [](LoopControl&) {};
    std::function<void(LoopControl&, const WindowEvent&)> on_event = [](LoopControl&,
                                                                        const WindowEvent&) {};
    std::function<void(LoopControl&)> on_wake = [](LoopControl&) {};
    std::function<void(LoopControl&)> on_idle = [](LoopControl& l) { l.set_control_flow({}); };

    void new_events(LoopControl& loop, StartCause cause) override {
        Guard g(*this);
        causes.push_back(cause);
        on_new_events(loop, cause);
    }
    void resumed(LoopControl& loop) override {
        Guard g(*this);
        WindowAttributes a;
        a.title = "Tessary \u2014 test";
        a.width = 320;
        a.height = 240;
        a.size_is_physical = true;
        auto w = loop.create_window(a);
        ASSERT_TRUE(w.ok()) << w.error().message;
        window = *w;
        auto p = loop.create_presenter(window);
        ASSERT_TRUE(p.ok()) << p.error().message;
        presenter = std::move(*p);
        on_resumed(loop);
    }
    void window_event(LoopControl& loop, const WindowEvent& e) override {
        Guard g(*this);
        events.push_back(e);
        on_event(loop, e);
    }
    void user_wake(LoopControl& loop) override {
        Guard g(*this);
        on_wake(loop);
    }
    void about_to_wait(LoopControl& loop) override {
        Guard g(*this);
        on_idle(loop);
    }

    // The test's own window (tests run side by side: a search by class
    // would find another program's).
    HWND hwnd() const { return std::dynamic_pointer_cast<Win32Window>(window)->hwnd(); }

  private:
    struct Guard {
        explicit Guard(Recorder& r) : rec(r) {
            EXPECT_FALSE(rec.inside_) << "handler re-entered";
            rec.inside_ = true;
        }
        ~Guard() { rec.inside_ = false; }
        Recorder& rec;
    };
    bool inside_ = false;
};

std::unique_ptr<EventLoop> new_loop() {
    auto loop = create_event_loop();
    EXPECT_TRUE(loop.ok()) << (loop.ok() ? "" : loop.error().message);
    return loop.ok() ? std::move(*loop) : nullptr;
}

TEST(Win32EventLoop, ProxyMessagesFromManyThreadsArriveInPostingOrder) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    auto [sender, receiver] = make_channel<std::pair<int, int>>();
    Proxy<std::pair<int, int>> proxy(sender, loop->waker());
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> posters;
    Recorder rec;
    rec.on_resumed = [&](LoopControl&) {
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) proxy.post({t, i});
            });
    };
    rec.on_wake = [&](LoopControl& l) {
        size_t total = 0;
        for (auto [t, i] : receiver.take_all()) seen[t].push_back(i);
        for (auto& s : seen) total += s.size();
        if (total == kThreads * kEach) l.exit();
    };
    loop->run(rec);
    for (auto& t : posters) t.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t{kEach});
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(Win32EventLoop, ADeadlineWakesTheLoopWithNothingElseToDo) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    std::optional<Instant> deadline, woke_at;
    rec.on_new_events = [&](LoopControl& l, StartCause cause) {
        if (cause == StartCause::ResumeTimeReached && !woke_at) woke_at = l.time().now();
    };
    // Nothing posts: once the window's first messages are handled, only
    // the deadline can end the wait.
    rec.on_idle = [&](LoopControl& l) {
        if (woke_at) {
            l.exit();
            return;
        }
        if (!deadline) deadline = l.time().now() + std::chrono::milliseconds(30);
        l.set_control_flow({deadline});
    };
    loop->run(rec);
    ASSERT_TRUE(woke_at);
    EXPECT_GE(*woke_at, *deadline);
}

TEST(Win32EventLoop, AKeyCarriesTheTextItTypesAndCloseIsAsked) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    rec.on_resumed = [&](LoopControl&) {
        HWND h = rec.hwnd();
        ASSERT_NE(h, nullptr);
        // As the keyboard driver queues them: key down (scan code 0x1E,
        // "KeyA"), key up, then a close.
        PostMessageW(h, WM_KEYDOWN, 'A', 0x001E0001);
        PostMessageW(h, WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001));
        PostMessageW(h, WM_CLOSE, 0, 0);
    };
    rec.on_event = [](LoopControl& l, const WindowEvent& e) {
        if (std::holds_alternative<wev::CloseRequested>(e)) l.exit();
    };
    loop->run(rec);
    std::vector<KeyEvent> keys;
    for (const WindowEvent& e : rec.events)
        if (auto* k = std::get_if<wev::KeyboardInput>(&e)) keys.push_back(k->event);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0].pressed);
    EXPECT_EQ(keys[0].key, Key{CharacterKey{"a"}});
    EXPECT_EQ(keys[0].physical, "KeyA");
    EXPECT_EQ(keys[0].text, std::optional<std::string>("a"));
    EXPECT_FALSE(keys[1].pressed);
    EXPECT_EQ(keys[1].text, std::nullopt);
    // No stray text event for the character the key press took.
    for (const WindowEvent& e : rec.events) EXPECT_FALSE(std::holds_alternative<wev::ImeCommit>(e));
}

TEST(Win32EventLoop, ThePresentedFrameIsOnScreenTheRightWayUp) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    COLORREF top = 0, bottom = 0, outside = 0, inside = 0;
    bool presented = false;
    rec.on_event = [&](LoopControl& l, const WindowEvent& e) {
        if (!std::holds_alternative<wev::RedrawRequested>(e) || presented) return;
        const PhysicalSize size = rec.window->inner_size();
        ASSERT_TRUE(rec.presenter->resize(size.width, size.height).ok());
        std::span<uint32_t> px = rec.presenter->buffer();
        for (uint32_t y = 0; y < size.height; ++y)
            for (uint32_t x = 0; x < size.width; ++x)
                px[size_t{y} * size.width + x] = y < size.height / 2 ? 0x00FF0000 : 0x000000FF;
        // The whole frame, then a green rectangle of it alone.
        PresentRect all{0, 0, size.width, size.height};
        ASSERT_TRUE(rec.presenter->present({&all, 1}).ok());
        for (uint32_t y = 100; y < 120; ++y)
            for (uint32_t x = 50; x < 90; ++x) px[size_t{y} * size.width + x] = 0x0000FF00;
        px[size_t{10} * size.width + 10] = 0x0000FF00;  // changed, not presented
        PresentRect part{50, 100, 40, 20};
        ASSERT_TRUE(rec.presenter->present({&part, 1}).ok());
        presented = true;
        HDC dc = GetDC(rec.hwnd());
        top = GetPixel(dc, 5, 5);
        bottom = GetPixel(dc, 5, static_cast<int>(size.height) - 5);
        inside = GetPixel(dc, 60, 110);
        outside = GetPixel(dc, 10, 10);
        ReleaseDC(rec.hwnd(), dc);
        l.exit();
    };
    rec.on_resumed = [&](LoopControl&) { rec.window->request_redraw(); };
    loop->run(rec);
    ASSERT_TRUE(presented);
    EXPECT_EQ(top, RGB(0xFF, 0, 0));
    EXPECT_EQ(bottom, RGB(0, 0, 0xFF));
    EXPECT_EQ(inside, RGB(0, 0xFF, 0));
    EXPECT_EQ(outside, RGB(0xFF, 0, 0));
}

// Keys as the keyboard driver queues them: the message, the virtual key and
// the lParam (repeat count 1, the scan code, bit 29 while Alt is held, bits
// 30 and 31 on release).
struct PostedKey {
    UINT message;
    WPARAM vk;
    LPARAM l;
};

template <class Event>
std::vector<Event> events_of(const Recorder& rec) {
    std::vector<Event> out;
    for (const WindowEvent& e : rec.events)
        if (auto* x = std::get_if<Event>(&e)) out.push_back(*x);
    return out;
}

TEST(Win32EventLoop, AltAndF10WakeNoSystemMenuAndAltF4IsAKey) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    // Alt tapped, then X; F10 tapped, then N; then Alt+F4, then the close
    // button. With Windows' own handling the tap opens the system menu and
    // the letter after it picks Maximize or Minimize there instead of
    // reaching the editor, and Alt+F4 closes the window besides being a
    // key (the key map runs `quit` with it: asked twice).
    const PostedKey keys[] = {
        {WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0380001)},
        {WM_KEYDOWN, 'X', 0x002D0001},
        {WM_KEYUP, 'X', static_cast<LPARAM>(0xC02D0001)},
        {WM_SYSKEYDOWN, VK_F10, 0x00440001},
        {WM_SYSKEYUP, VK_F10, static_cast<LPARAM>(0xC0440001)},
        {WM_KEYDOWN, 'N', 0x00310001},
        {WM_KEYUP, 'N', static_cast<LPARAM>(0xC0310001)},
        {WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {WM_SYSKEYDOWN, VK_F4, 0x203E0001},
        {WM_SYSKEYUP, VK_F4, static_cast<LPARAM>(0xE03E0001)},
        {WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0380001)},
    };
    rec.on_resumed = [&](LoopControl&) {
        for (const PostedKey& k : keys) PostMessageW(rec.hwnd(), k.message, k.vk, k.l);
        PostMessageW(rec.hwnd(), WM_CLOSE, 0, 0);
    };
    bool maximized = true, minimized = true, woken = false;
    // The close button's request ends the test after what Windows posted
    // before it has come: a wake-up posted then arrives behind that.
    rec.on_event = [&](LoopControl&, const WindowEvent& e) {
        if (!std::holds_alternative<wev::CloseRequested>(e) || woken) return;
        maximized = IsZoomed(rec.hwnd()) != 0;
        minimized = IsIconic(rec.hwnd()) != 0;
        woken = true;
        loop->waker()->wake();
    };
    rec.on_wake = [](LoopControl& l) { l.exit(); };
    loop->run(rec);
    std::string typed;
    std::vector<std::string> named;
    for (const auto& k : events_of<wev::KeyboardInput>(rec)) {
        if (!k.event.pressed) continue;
        if (k.event.text) typed += *k.event.text;
        if (auto* n = std::get_if<NamedKey>(&k.event.key)) named.push_back(n->name);
    }
    EXPECT_EQ(typed, "xn");
    EXPECT_EQ(named, (std::vector<std::string>{"Alt", "F10", "Alt", "F4"}));
    EXPECT_FALSE(maximized);
    EXPECT_FALSE(minimized);
    EXPECT_EQ(events_of<wev::CloseRequested>(rec).size(), 1u) << "Alt+F4 closed the window";
}

TEST(Win32EventLoop, KeysTheInputMethodTakesAreNoKeysOfTheEditor) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    // While composing, Windows hands the window VK_PROCESSKEY in place of
    // the keys the input method takes; a key after the composition is a
    // key again.
    const PostedKey keys[] = {
        {WM_KEYDOWN, VK_PROCESSKEY, 0x001E0001},
        {WM_KEYUP, VK_PROCESSKEY, static_cast<LPARAM>(0xC01E0001)},
        {WM_KEYDOWN, 'A', 0x001E0001},
        {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001)},
    };
    rec.on_resumed = [&](LoopControl&) {
        for (const PostedKey& k : keys) PostMessageW(rec.hwnd(), k.message, k.vk, k.l);
        PostMessageW(rec.hwnd(), WM_CLOSE, 0, 0);
    };
    rec.on_event = [](LoopControl& l, const WindowEvent& e) {
        if (std::holds_alternative<wev::CloseRequested>(e)) l.exit();
    };
    loop->run(rec);
    const auto seen = events_of<wev::KeyboardInput>(rec);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event.key, Key{CharacterKey{"a"}});
    EXPECT_EQ(seen[0].event.text, std::optional<std::string>("a"));
}

TEST(Win32EventLoop, TheInputMethodsWindowsGoToTheCaretArea) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    bool have_context = false;
    COMPOSITIONFORM composition{};
    CANDIDATEFORM candidate{};
    double scale = 0;
    rec.on_resumed = [&](LoopControl& l) {
        rec.window->set_ime_allowed(true);
        // The caret's place in physical pixels, its size in logical ones.
        rec.window->set_ime_cursor_area({120, 80}, 2.0, 23.1);
        scale = rec.window->scale_factor();
        HIMC imc = ImmGetContext(rec.hwnd());
        have_context = imc != nullptr;
        if (imc) {
            ImmGetCompositionWindow(imc, &composition);
            ImmGetCandidateWindow(imc, 0, &candidate);
            ImmReleaseContext(rec.hwnd(), imc);
        }
        l.exit();
    };
    loop->run(rec);
    ASSERT_TRUE(have_context) << "no input context";
    EXPECT_EQ(composition.dwStyle, DWORD{CFS_POINT});
    EXPECT_EQ(composition.ptCurrentPos.x, 120);
    EXPECT_EQ(composition.ptCurrentPos.y, 80);
    // The candidate list keeps clear of the caret's line.
    EXPECT_EQ(candidate.dwStyle, DWORD{CFS_EXCLUDE});
    EXPECT_EQ(candidate.rcArea.left, 120);
    EXPECT_EQ(candidate.rcArea.top, 80);
    EXPECT_EQ(candidate.rcArea.right - candidate.rcArea.left, std::lround(2.0 * scale));
    EXPECT_EQ(candidate.rcArea.bottom - candidate.rcArea.top, std::lround(23.1 * scale));
}

// A drop of the given files as the shell hands it to the window: a
// DROPFILES header and the wide paths, each ended by a zero, then a zero.
HDROP make_drop(const std::vector<std::wstring>& files) {
    size_t chars = 1;
    for (const auto& f : files) chars += f.size() + 1;
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const auto& f : files) {
        std::memcpy(out, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
        out += f.size() + 1;
    }
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

TEST(Win32EventLoop, EachDropDeliversItsFilesInTheirOrder) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    rec.on_resumed = [&](LoopControl&) {
        PostMessageW(rec.hwnd(), WM_DROPFILES,
                     reinterpret_cast<WPARAM>(make_drop({L"Z:\\tmp\\one.md"})), 0);
        PostMessageW(rec.hwnd(), WM_DROPFILES,
                     reinterpret_cast<WPARAM>(make_drop(
                         {L"Z:\\tmp\\b.md", L"C:\\notes\\a.md", L"Z:\\tmp\\\u00e9t\u00e9.md"})),
                     0);
        PostMessageW(rec.hwnd(), WM_CLOSE, 0, 0);
    };
    rec.on_event = [](LoopControl& l, const WindowEvent& e) {
        if (std::holds_alternative<wev::CloseRequested>(e)) l.exit();
    };
    loop->run(rec);
    using Paths = std::vector<std::optional<std::string>>;
    const auto drops = events_of<wev::DroppedFiles>(rec);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].paths, (Paths{"Z:\\tmp\\one.md"}));
    EXPECT_EQ(drops[1].paths,
              (Paths{"Z:\\tmp\\b.md", "C:\\notes\\a.md", "Z:\\tmp\\\u00e9t\u00e9.md"}));
}

// The "apps use light theme" value of the user's, put back as it was.
class LightThemeValue {
  public:
    LightThemeValue() {
        DWORD size = sizeof saved_;
        had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &saved_,
                            &size) == ERROR_SUCCESS;
    }
    ~LightThemeValue() {
        if (had_)
            set(saved_ != 0);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
    }
    static void set(bool light) {
        const DWORD v = light ? 1 : 0;
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &v, sizeof v);
    }

  private:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    static constexpr const wchar_t* kValue = L"AppsUseLightTheme";
    bool had_ = false;
    DWORD saved_ = 1;
};

TEST(Win32EventLoop, TheSystemThemeIsFollowedWhenItsSettingChanges) {
    LightThemeValue keep;
    LightThemeValue::set(true);
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    bool light_at_start = false;
    std::vector<bool> seen_light;
    auto announce = [&](const wchar_t* what) {
        SendMessageW(rec.hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(what));
    };
    rec.on_resumed = [&](LoopControl&) {
        light_at_start = rec.window->system_theme_light();
        // Dark, announced; another setting's change; dark again (no
        // change); light, announced.
        LightThemeValue::set(false);
        announce(L"ImmersiveColorSet");
        seen_light.push_back(rec.window->system_theme_light());
        LightThemeValue::set(true);
        announce(L"intl");
        seen_light.push_back(rec.window->system_theme_light());
        LightThemeValue::set(false);
        announce(L"ImmersiveColorSet");
        LightThemeValue::set(true);
        announce(L"ImmersiveColorSet");
        seen_light.push_back(rec.window->system_theme_light());
        PostMessageW(rec.hwnd(), WM_CLOSE, 0, 0);
    };
    rec.on_event = [](LoopControl& l, const WindowEvent& e) {
        if (std::holds_alternative<wev::CloseRequested>(e)) l.exit();
    };
    loop->run(rec);
    EXPECT_TRUE(light_at_start);
    EXPECT_EQ(seen_light, (std::vector<bool>{false, false, true}));
    std::vector<bool> changes;
    for (const auto& t : events_of<wev::ThemeChanged>(rec)) changes.push_back(t.light);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST(Win32EventLoop, ADpiChangeReportsTheScaleAndTakesTheSuggestedSize) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    RECT suggested{};
    rec.on_resumed = [&](LoopControl&) {
        RECT r{};
        GetWindowRect(rec.hwnd(), &r);
        // What Windows sends when the window reaches a monitor of 144 DPI:
        // the new density and the outer rectangle the window takes there.
        suggested = {r.left, r.top, r.left + (r.right - r.left) * 3 / 2,
                     r.top + (r.bottom - r.top) * 3 / 2};
        SendMessageW(rec.hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
        PostMessageW(rec.hwnd(), WM_CLOSE, 0, 0);
    };
    rec.on_event = [](LoopControl& l, const WindowEvent& e) {
        if (std::holds_alternative<wev::CloseRequested>(e)) l.exit();
    };
    loop->run(rec);
    const auto scales = events_of<wev::ScaleFactorChanged>(rec);
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0].scale, 1.5);
    // The scale comes first, then the size the layout is redone for.
    size_t scale_at = 0, last_resize_at = 0;
    for (size_t i = 0; i < rec.events.size(); ++i) {
        if (std::holds_alternative<wev::ScaleFactorChanged>(rec.events[i])) scale_at = i;
        if (std::holds_alternative<wev::Resized>(rec.events[i])) last_resize_at = i;
    }
    EXPECT_GT(last_resize_at, scale_at);
    RECT now{};
    GetWindowRect(rec.hwnd(), &now);
    EXPECT_EQ(now.right - now.left, suggested.right - suggested.left);
    EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top);
    const PhysicalSize inner = rec.window->inner_size();
    const auto resizes = events_of<wev::Resized>(rec);
    EXPECT_EQ(resizes.back().size.width, inner.width);
    EXPECT_EQ(resizes.back().size.height, inner.height);
}

TEST(Win32EventLoop, BorderlessFullScreenCoversTheWindowsMonitor) {
    auto loop = new_loop();
    ASSERT_TRUE(loop);
    Recorder rec;
    std::vector<MonitorRect> monitors;
    RECT full{}, back{};
    PhysicalSize before_inner, full_inner, back_inner;
    bool full_flag = false;
    rec.on_resumed = [&](LoopControl& l) {
        monitors = l.monitors();
        before_inner = rec.window->inner_size();
        rec.window->set_fullscreen(true);
        full_flag = rec.window->is_fullscreen();
        GetWindowRect(rec.hwnd(), &full);
        full_inner = rec.window->inner_size();
        rec.window->set_fullscreen(false);
        GetWindowRect(rec.hwnd(), &back);
        back_inner = rec.window->inner_size();
        PostMessageW(rec.hwnd(), WM_CLOSE, 0, 0);
    };
    rec.on_event = [](LoopControl& l, const WindowEvent& e) {
        if (std::holds_alternative<wev::CloseRequested>(e)) l.exit();
    };
    loop->run(rec);
    // The test's X server has one screen: the one monitor, the size of the
    // desktop.
    ASSERT_EQ(monitors.size(), 1u);
    const MonitorRect& m = monitors[0];
    EXPECT_EQ(m.right - m.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(m.bottom - m.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(full_flag);
    EXPECT_EQ(full.left, m.left);
    EXPECT_EQ(full.top, m.top);
    EXPECT_EQ(full.right, m.right);
    EXPECT_EQ(full.bottom, m.bottom);
    EXPECT_EQ(full_inner.width, static_cast<uint32_t>(m.right - m.left));
    EXPECT_EQ(full_inner.height, static_cast<uint32_t>(m.bottom - m.top));
    EXPECT_FALSE(rec.window->is_fullscreen());
    EXPECT_EQ(back_inner.width, before_inner.width);
    EXPECT_EQ(back_inner.height, before_inner.height);
}

}  // namespace
}  // namespace tsry
