// label: window
// links: tsry_journey
// X errors the program must live through. SDL sends its wake-ups on an X
// connection of its own, and the server may refuse one with BadWindow when
// it takes the window's destruction first; Xlib's default handler ended the
// program with status 1 for that as it quit. The same refusal is made here
// on a connection of the test's, which shares the process's error handler.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/window/window_sdl.h"
#include "support/journey.h"
#include "support/test_window.h"

// Last: Xlib's macros (Status, None, …) clash with the headers above.
#include <X11/Xlib.h>

namespace tsry {
namespace {

using namespace std::chrono_literals;

// Opens a window, paints it once and ends, as the program's start and quit do.
class OneFrame final : public LoopHandler {
  public:
    void new_events(LoopControl&, StartCause) override {}
    void resumed(LoopControl& loop) override {
        WindowAttributes a;
        a.width = 200;
        a.height = 100;
        window_ = testing::create_test_window(loop, a);
    }
    void window_event(LoopControl&, const WindowEvent&) override {}
    void user_wake(LoopControl&) override {}
    void about_to_wait(LoopControl& loop) override { loop.exit(); }

  private:
    std::shared_ptr<Window> window_;
};

// A window of x's own, made and destroyed, so that its id names nothing.
::Window gone_window(Display* x) {
    ::Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, w);
    XSync(x, False);
    return w;
}

// Sends a client message to the window, as SDL's wake-up does, and waits for
// the server's answer; the process ends here if the error is fatal.
void send_to(Display* x, ::Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = x;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, "TSRY_TEST", False);
    e.xclient.format = 8;
    XSendEvent(x, w, False, NoEventMask, &e);
    XSync(x, False);
}

// Errors of the test's connection that reach the handler set before the
// loop's.
Display* watched = nullptr;
int passed_on = 0;
int count_error(Display* d, XErrorEvent*) {
    if (d == watched) ++passed_on;
    return 0;
}

TEST(XErrors, AnEventSentToAWindowThatIsGoneEndsNothingBeforeOrAfterQuit) {
    journey::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "the X server did not start";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    Display* x = XOpenDisplay(display.name().c_str());
    ASSERT_NE(x, nullptr) << "no X server";
    watched = x;
    // Where Xlib's default would be in the program, so that what the loop's
    // handler passes on is seen; before the process's first event loop,
    // which installs its handler once.
    XSetErrorHandler(count_error);
    {
        auto loop = create_event_loop();
        ASSERT_TRUE(loop.ok()) << loop.error().message;
        send_to(x, gone_window(x));  // while SDL runs, its handler in front
        OneFrame handler;
        (*loop)->run(handler);
    }
    // SDL has put back the handler it found as it quit, and that one still
    // drops the refused send.
    send_to(x, gone_window(x));
    EXPECT_EQ(passed_on, 0) << "a send to a window that is gone was passed on";

    // Every other error goes on to the earlier handler (Xlib's default in
    // the program, which ends it), also a BadWindow of another request.
    XMapWindow(x, gone_window(x));
    XSync(x, False);
    EXPECT_EQ(passed_on, 1) << "a refused map was not passed on";
    XCloseDisplay(x);
}

}  // namespace
}  // namespace tsry
