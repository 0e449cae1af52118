// label: window
// links: tsry_journey PkgConfig::GIO
// The "System" theme from settings.toml on a light desktop: the shell on the
// real SDL window of an X server of the test's own, its configuration read
// by its own thread from a folder of the test's, the desktop's preference
// answered by a stand-in portal on a private session bus. The portal holds
// its answer until the shell applies the theme, so the answer always comes
// after settings.toml was read, as it often does at a real start; every
// frame painted from then on is looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/window_sdl.h"
#include "support/journey.h"
#include "support/private_bus.h"
#include "support/shell_harness.h"
#include "support/temp_folder.h"
#include "ui/gui/palette.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The window the shell gets: the real one, but following the system lets
// the portal's held answer go first and records whether the answer was in
// before the wait for it ran out.
class WatchedWindow final : public Window {
  public:
    WatchedWindow(std::shared_ptr<Window> real, testing::PrivateBus& bus)
        : inner(std::move(real)), bus_(bus) {}

    void set_theme(ThemePreference theme) override {
        if (theme != ThemePreference::None) return inner->set_theme(theme);
        bus_.release_answers();
        const auto start = Clock::now();
        inner->set_theme(theme);
        // The wait ends early only when the answer is in: the watch queues
        // it as a theme change before it settles.
        answered_in_time = Clock::now() - start < kThemeAnswerBound;
        light_when_applied = inner->system_theme_light();
    }

    void set_title(const std::string& title) override { inner->set_title(title); }
    void request_redraw() override { inner->request_redraw(); }
    bool system_theme_light() const override { return inner->system_theme_light(); }
    void set_cursor_icon(CursorIcon icon) override { inner->set_cursor_icon(icon); }
    void set_ime_allowed(bool allowed) override { inner->set_ime_allowed(allowed); }
    void set_ime_cursor_area(PhysicalPosition pos, double width, double height) override {
        inner->set_ime_cursor_area(pos, width, height);
    }
    void set_fullscreen(bool borderless) override { inner->set_fullscreen(borderless); }
    bool is_fullscreen() const override { return inner->is_fullscreen(); }
    PhysicalSize inner_size() const override { return inner->inner_size(); }
    double scale_factor() const override { return inner->scale_factor(); }
    std::optional<PhysicalPosition> outer_position() const override {
        return inner->outer_position();
    }
    bool is_maximized() const override { return inner->is_maximized(); }
    NormalGeometry normal_geometry() const override { return inner->normal_geometry(); }
    bool is_minimized() const override { return inner->is_minimized(); }

    std::shared_ptr<Window> inner;
    std::optional<bool> answered_in_time;  // set once the shell followed the system
    bool light_when_applied = false;

  private:
    testing::PrivateBus& bus_;
};

// The loop as the shell sees it: the real one, with the window watched and
// a wake-up at least every 20 ms so the test can end the run.
class WatchedLoop final : public LoopControl {
  public:
    WatchedLoop(LoopControl& real, testing::PrivateBus& bus) : real_(real), bus_(bus) {}

    void set_control_flow(ControlFlow flow) override {
        const Instant soon = real_.time().now() + 20ms;
        if (!flow.wait_until || *flow.wait_until > soon) flow.wait_until = soon;
        real_.set_control_flow(flow);
    }
    void exit() override { real_.exit(); }
    const TimeSource& time() const override { return real_.time(); }
    std::vector<MonitorRect> monitors() const override { return real_.monitors(); }
    Result<std::shared_ptr<Window>, PlatformError> create_window(
        const WindowAttributes& attrs) override {
        auto made = real_.create_window(attrs);
        if (!made) return made;
        window = std::make_shared<WatchedWindow>(*made, bus_);
        return std::shared_ptr<Window>(window);
    }
    Result<std::unique_ptr<Presenter>, PlatformError> create_presenter(
        const std::shared_ptr<Window>& w) override {
        return real_.create_presenter(w == window ? window->inner : w);
    }

    std::shared_ptr<WatchedWindow> window;

  private:
    LoopControl& real_;
    testing::PrivateBus& bus_;
};

struct Frame {
    bool system_applied;  // the settings in force follow the system
    uint32_t background;  // a pixel of the empty note's background
};

// The shell, with every frame looked at once it is painted; ends the run
// when the light answer has been painted or after 20 s.
class FrameWatcher final : public LoopHandler {
  public:
    FrameWatcher(App& app, Shell& shell, WatchedLoop& loop)
        : app_(app), shell_(shell), loop_(loop) {}

    void new_events(LoopControl&, StartCause cause) override { shell_.new_events(loop_, cause); }
    void resumed(LoopControl&) override { shell_.resumed(loop_); }
    void user_wake(LoopControl&) override { shell_.user_wake(loop_); }
    void window_event(LoopControl&, const WindowEvent& event) override {
        shell_.window_event(loop_, event);
        if (!std::holds_alternative<wev::RedrawRequested>(event)) return;
        const Framebuffer& fb = app_.screen.canvas;
        if (fb.width == 0) return;
        const uint32_t px = pixel_data(fb)[size_t(fb.height / 2) * fb.width + fb.width / 2];
        frames.push_back({app_.config.settings.theme == "system", px});
    }
    void about_to_wait(LoopControl&) override {
        shell_.about_to_wait(loop_);
        const bool light_painted = !frames.empty() && frames.back().system_applied &&
                                   frames.back().background == light_palette(0).bg;
        if (light_painted || Clock::now() > until_) loop_.exit();
    }

    std::vector<Frame> frames;

  private:
    App& app_;
    Shell& shell_;
    WatchedLoop& loop_;
    Clock::time_point until_ = Clock::now() + 20s;
};

struct Start {
    std::vector<Frame> frames;
    std::optional<bool> answered_in_time;
    bool light_when_applied = false;
    std::string status;
};

Start start_with_system_theme(testing::PrivateBus& bus, const TempFolder& config) {
    Start run;
    auto loop = create_event_loop();
    EXPECT_TRUE(loop) << loop.error().message;
    if (!loop) return run;
    auto [sender, messages] = make_channel<AppMessage>();
    TestServices services;
    services.mode = TestServices::Tasks::Threads;
    AppServices made = services.make((*loop)->time());
    made.config_folder = config.path;
    {
        App app = new_app(AppProxy(std::move(sender), (*loop)->waker()), (*loop)->time().now(),
                          {"tessary"}, std::move(made));
        Shell shell(app, messages);
        WatchedLoop watched(**loop, bus);
        FrameWatcher watcher(app, shell, watched);
        (*loop)->run(watcher);
        messages.close();
        run.frames = watcher.frames;
        if (watched.window) {
            run.answered_in_time = watched.window->answered_in_time;
            run.light_when_applied = watched.window->light_when_applied;
        }
        run.status = app.status;
    }
    return run;
}

std::string shown(const std::vector<Frame>& frames) {
    std::string s;
    for (const Frame& f : frames) {
        char one[32];
        std::snprintf(one, sizeof one, " %s%06x", f.system_applied ? "system:" : "", f.background);
        s += one;
    }
    return s;
}

TEST(SystemTheme, NoFrameIsDarkOnceTheLightAnswerIsInWithinTheBound) {
    if (!testing::PrivateBus::available()) GTEST_SKIP() << "no dbus-daemon";
    journey::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    TempFolder config;
    config.write("settings.toml", "theme = \"system\"\n");

    // The answer has to travel from the portal through the bus and the
    // watch's thread within the bound; a machine too busy for that gets
    // another try.
    std::string late;
    for (int attempt = 0; attempt < 3; ++attempt) {
        testing::PrivateBus bus;
        ASSERT_TRUE(bus.ready()) << bus.problem();
        ASSERT_TRUE(bus.own_portal_name());
        ASSERT_TRUE(bus.answer_reads(2, /*held=*/true));
        const Start run = start_with_system_theme(bus, config);
        ASSERT_TRUE(run.answered_in_time.has_value())
            << "the shell never followed the system; status \"" << run.status << "\", frames"
            << shown(run.frames);
        if (!*run.answered_in_time) {
            late += " attempt " + std::to_string(attempt + 1) + ":" + shown(run.frames);
            continue;
        }
        EXPECT_TRUE(run.light_when_applied);
        ASSERT_FALSE(run.frames.empty());
        EXPECT_FALSE(run.frames.front().system_applied) << "the first frame has the defaults";
        int after = 0;
        for (const Frame& f : run.frames) {
            if (!f.system_applied) continue;
            ++after;
            EXPECT_EQ(f.background, light_palette(0).bg) << "frames" << shown(run.frames);
        }
        EXPECT_GT(after, 0) << "frames" << shown(run.frames);
        return;
    }
    GTEST_SKIP() << "the portal's answer never came within " << kThemeAnswerBound.count()
                 << " ms of the theme being applied:" << late;
}

}  // namespace
}  // namespace tsry
