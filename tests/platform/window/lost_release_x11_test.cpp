// label: window
// links: tsry_journey
// A key release that SDL never sees, as when an input method consumes it
// (Ctrl let go while a composition is under way): the X server no longer
// holds the modifier, and the next plain letter must come as a letter, not
// as a shortcut. Runs the SDL event loop on an X server of its own; the
// events are sent to the window directly, so the server's own key state
// never has Ctrl held, just as after the real release.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "platform/window/window_sdl.h"
#include "support/journey.h"
#include "support/seen_keys.h"
#include "support/test_window.h"

// Last: Xlib's macros (Status, None, …) clash with the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tsry {
namespace {

using namespace std::chrono_literals;

class LostRelease final : public LoopHandler {
  public:
    explicit LostRelease(Display* x) : x_(x) {}
    void new_events(LoopControl&, StartCause) override {}
    void resumed(LoopControl& loop) override {
        WindowAttributes a;
        a.width = 300;
        a.height = 200;
        window_ = testing::create_test_window(loop, a);
        if (!window_) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        auto sdl = std::dynamic_pointer_cast<SdlWindow>(window_);
        ASSERT_TRUE(sdl && SDL_GetWindowWMInfo(sdl->sdl(), &info));
        xwindow_ = info.info.x11.window;
        window_->set_ime_allowed(true);
        until_ = loop.time().now() + 10s;
    }
    void window_event(LoopControl&, const WindowEvent& event) override { keys.take(event); }
    void user_wake(LoopControl&) override {}
    void about_to_wait(LoopControl& loop) override {
        if (!sent_ && xwindow_ != 0) {
            // Ctrl goes down; its release is lost; then "n" with nothing held.
            send(KeyPress, XK_Control_L, 0);
            send(KeyPress, XK_n, 0);
            send(KeyRelease, XK_n, 0);
            XSync(x_, False);
            sent_ = true;
        }
        if (keys.keys.size() >= 2 || loop.time().now() > until_) loop.exit();
        loop.set_control_flow(ControlFlow{loop.time().now() + 20ms});
    }

    testing::SeenKeys keys;

  private:
    void send(int type, KeySym sym, unsigned state) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = x_;
        e.xkey.window = xwindow_;
        e.xkey.root = DefaultRootWindow(x_);
        e.xkey.subwindow = None;
        e.xkey.time = CurrentTime;
        e.xkey.x = e.xkey.y = e.xkey.x_root = e.xkey.y_root = 10;
        e.xkey.state = state;
        e.xkey.keycode = XKeysymToKeycode(x_, sym);
        e.xkey.same_screen = True;
        XSendEvent(x_, xwindow_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }

    Display* x_;
    std::shared_ptr<Window> window_;
    unsigned long xwindow_ = 0;
    bool sent_ = false;
    Instant until_{};
};

TEST(LostRelease, NextPlainLetterIsTypedAsALetter) {
    journey::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "the X server did not start";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    Display* x = XOpenDisplay(display.name().c_str());
    ASSERT_NE(x, nullptr) << "no X server";
    {
        auto loop = create_event_loop();
        ASSERT_TRUE(loop.ok()) << loop.error().message;
        LostRelease handler(x);
        (*loop)->run(handler);
        ASSERT_EQ(handler.keys.keys.size(), 2u);
        EXPECT_EQ(handler.keys.keys[0].key, "Control");
        EXPECT_EQ(handler.keys.keys[0].modifiers, kModCtrl);
        EXPECT_EQ(handler.keys.keys[1].key, "n");
        EXPECT_EQ(handler.keys.keys[1].modifiers, 0u) << "Ctrl is still held for the letter";
        EXPECT_EQ(handler.keys.keys[1].text, "n");
    }
    XCloseDisplay(x);
}

}  // namespace
}  // namespace tsry
