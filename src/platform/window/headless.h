// A headless window layer for tests: a scripted event loop with a manual
// clock, and a window and presenter that record what was asked of them.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/window/window.h"

namespace tsry {

class HeadlessWindow final : public Window {
  public:
    WindowAttributes attributes;      // as created
    std::vector<std::string> titles;  // every title set, in order
    int redraw_requests = 0;
    bool redraw_pending = false;
    ThemePreference theme = ThemePreference::None;
    bool light = false;
    std::vector<CursorIcon> cursor_icons;  // every shape set, in order
    bool ime_allowed = false;
    std::optional<PhysicalPosition> ime_position;
    bool fullscreen = false;
    PhysicalSize size{1280, 800};
    double scale = 1.0;
    bool maximized = false;
    bool minimized = false;

    void set_title(const std::string& t) override { titles.push_back(t); }
    void request_redraw() override {
        ++redraw_requests;
        redraw_pending = true;
    }
    void set_theme(ThemePreference t) override { theme = t; }
    bool system_theme_light() const override { return light; }
    void set_cursor_icon(CursorIcon icon) override { cursor_icons.push_back(icon); }
    void set_ime_allowed(bool allowed) override { ime_allowed = allowed; }
    void set_ime_cursor_area(PhysicalPosition pos, double, double) override { ime_position = pos; }
    void set_fullscreen(bool b) override { fullscreen = b; }
    bool is_fullscreen() const override { return fullscreen; }
    PhysicalSize inner_size() const override { return size; }
    double scale_factor() const override { return scale; }
    std::optional<PhysicalPosition> outer_position() const override { return attributes.position; }
    bool is_maximized() const override { return maximized; }
    std::optional<NormalGeometry> normal;  // what normal_geometry() answers; none: where it is
    NormalGeometry normal_geometry() const override {
        return normal ? *normal : NormalGeometry{outer_position(), size};
    }
    bool is_minimized() const override { return minimized; }
};

class HeadlessPresenter final : public Presenter {
  public:
    std::vector<std::vector<PresentRect>> presented;  // damage of every present call
    std::vector<uint32_t> pixels;
    PhysicalSize current;
    bool fail = false;  // make every call fail

    PhysicalSize size() const override { return current; }
    Status<PlatformError> resize(uint32_t w, uint32_t h) override;
    std::span<uint32_t> buffer() override { return pixels; }
    Status<PlatformError> present(std::span<const PresentRect> damage) override;
};

// Runs handlers like the real loop. Scripted window events are delivered in
// order; when none is left the loop jumps the manual clock to the handler's
// deadline, or blocks until a wake-up arrives from another thread. It ends on
// exit(), or when it would wait forever with nothing scripted and no wake-up
// within `idle_timeout` of real time.
class HeadlessEventLoop final : public EventLoop {
  public:
    HeadlessEventLoop();
    ~HeadlessEventLoop() override;

    // --- scripting
    void push_event(WindowEvent ev) { script_.push_back(std::move(ev)); }
    ManualTime& clock() { return time_; }
    std::vector<MonitorRect> monitor_list{{0, 0, 1920, 1080}};
    bool fail_window = false;
    bool fail_presenter = false;
    std::chrono::milliseconds idle_timeout{2000};
    int max_iterations = 100000;  // guards tests against a loop that never idles

    // --- what happened
    std::shared_ptr<HeadlessWindow> window;  // the window created, if any
    HeadlessPresenter* presenter = nullptr;  // owned by whoever created it
    std::vector<StartCause> causes;
    ControlFlow flow() const { return flow_; }
    bool exited() const { return exit_; }

    // --- EventLoop
    void set_control_flow(ControlFlow flow) override { flow_ = flow; }
    void exit() override { exit_ = true; }
    const TimeSource& time() const override { return time_; }
    std::vector<MonitorRect> monitors() const override { return monitor_list; }
    Result<std::shared_ptr<Window>, PlatformError> create_window(
        const WindowAttributes& a) override;
    Result<std::unique_ptr<Presenter>, PlatformError> create_presenter(
        const std::shared_ptr<Window>& w) override;
    std::shared_ptr<Waker> waker() override;
    void run(LoopHandler& handler) override;

  private:
    class Wake;
    std::shared_ptr<Wake> waker_;
    std::deque<WindowEvent> script_;
    ManualTime time_;
    ControlFlow flow_;
    bool exit_ = false;
};

}  // namespace tsry
