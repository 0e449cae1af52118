// label: window
// The Win32 event loop with a real window (under wine on the test run's X
// server): the proxy's messages in posting order, a wake-up deadline with
// nothing else to do, keys with the text they type, close, and the
// presented frame on screen the right way up. Each test waits for the state
// it looks for; the suite's time limit ends a test that never sees it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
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

}  // namespace
}  // namespace tsry
