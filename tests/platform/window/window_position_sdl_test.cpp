// label: window
// links: tsry_journey
// The window's outer position under a window manager that frames it (openbox
// on an X server of the test's own): what the window reports is where its
// frame is, the same place a new window is asked to go, so a position stored
// at exit puts the next start's window where it was instead of one title
// bar lower each time.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>

#include "platform/window/window.h"
#include "platform/window/window_sdl.h"
#include "support/journey.h"
#include "support/test_window.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;

// Creates one window at the position, then runs the loop until the window
// reports that position or the limit passes; the last position reported.
class PlaceWindow final : public LoopHandler {
  public:
    explicit PlaceWindow(PhysicalPosition at) : at_(at) {}
    void new_events(LoopControl&, StartCause) override {}
    void resumed(LoopControl& loop) override {
        WindowAttributes a;
        a.title = "placed";
        a.width = 640;
        a.height = 480;
        a.size_is_physical = true;
        a.position = at_;
        window_ = testing::create_test_window(loop, a);
        if (!window_) return;
        until_ = std::chrono::steady_clock::now() + 10s;
    }
    void window_event(LoopControl&, const WindowEvent&) override {}
    void user_wake(LoopControl&) override {}
    void about_to_wait(LoopControl& loop) override {
        if (window_) seen = window_->outer_position();
        // Framed: the window manager told the frame's extents. The position
        // must hold for a while: right after the window was created it is
        // the one asked for, whatever the window manager made of it.
        const bool there = seen && seen->x == at_.x && seen->y == at_.y && framed();
        stable_ = there ? stable_ + 1 : 0;
        if (!window_ || stable_ >= 10 || std::chrono::steady_clock::now() > until_) {
            loop.exit();
            return;
        }
        loop.set_control_flow(ControlFlow{loop.time().now() + 20ms});
    }

    std::optional<PhysicalPosition> seen;

  private:
    bool framed() const {
        auto* sdl = dynamic_cast<SdlWindow*>(window_.get());
        int top = 0, left = 0;
        return sdl != nullptr &&
               SDL_GetWindowBordersSize(sdl->sdl(), &top, &left, nullptr, nullptr) == 0 && top > 0;
    }

    PhysicalPosition at_;
    int stable_ = 0;
    std::shared_ptr<Window> window_;
    std::chrono::steady_clock::time_point until_;
};

TEST(SdlWindowPosition, AFramedWindowReportsWhereItsFrameWasPut) {
    journey::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    auto loop = create_event_loop();
    ASSERT_TRUE(loop.ok()) << loop.error().message;
    PlaceWindow place(PhysicalPosition{200, 150});
    (*loop)->run(place);
    ASSERT_TRUE(place.seen);
    EXPECT_EQ(place.seen->x, 200);
    EXPECT_EQ(place.seen->y, 150);
}

}  // namespace
}  // namespace tsry
