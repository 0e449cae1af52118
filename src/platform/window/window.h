// The window and event-loop layer: the one seam between the shell and the
// desktop. `*_sdl` implements it over SDL2 (Linux), `*_win32` over Win32
// (Windows); `headless_*` implements it for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/window/clock.h"
#include "platform/window/window_types.h"

namespace tsry {

// A failure of the window layer, with a text description.
struct PlatformError {
    std::string message;
};

// A damaged rectangle to present, in canvas pixels.
struct PresentRect {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

class Window {
  public:
    virtual ~Window() = default;
    virtual void set_title(const std::string& title) = 0;
    virtual void request_redraw() = 0;  // merged until the redraw is delivered
    virtual void set_theme(ThemePreference theme) = 0;
    virtual bool system_theme_light() const = 0;
    virtual void set_cursor_icon(CursorIcon icon) = 0;
    virtual void set_ime_allowed(bool allowed) = 0;
    // Physical position, logical size.
    virtual void set_ime_cursor_area(PhysicalPosition pos, double width, double height) = 0;
    virtual void set_fullscreen(bool borderless) = 0;
    virtual bool is_fullscreen() const = 0;
    virtual PhysicalSize inner_size() const = 0;
    virtual double scale_factor() const = 0;
    virtual std::optional<PhysicalPosition> outer_position() const = 0;
    virtual bool is_maximized() const = 0;
    // While maximized, the rectangle the window goes back to when restored
    // (what a start stores, so that the window comes back maximized on the
    // same monitor and un-maximizes to its old size); otherwise where it
    // is now.
    virtual NormalGeometry normal_geometry() const = 0;
    virtual bool is_minimized() const = 0;
};

// Copies the 0x00RRGGBB canvas to the window.
class Presenter {
  public:
    virtual ~Presenter() = default;
    virtual PhysicalSize size() const = 0;
    virtual Status<PlatformError> resize(uint32_t width, uint32_t height) = 0;
    // The presenter's own pixels, width × height, row-major.
    virtual std::span<uint32_t> buffer() = 0;
    // Pixels the canvas may be painted into directly, presented without a
    // copy: valid until the next resize or window event; empty when the
    // presenter has none (it then copies from buffer()).
    virtual std::span<uint32_t> paint_target() { return {}; }
    virtual Status<PlatformError> present(std::span<const PresentRect> damage) = 0;
};

enum class StartCause : uint8_t {
    Init,               // the loop starts
    ResumeTimeReached,  // the wake-up instant set by the handler has passed
    WaitCancelled,      // an event arrived before the instant
    Poll,
};

// What the loop does after `about_to_wait`.
struct ControlFlow {
    std::optional<Instant> wait_until;  // none: wait for the next event
};

// Operations a handler may use while the loop runs.
class LoopControl {
  public:
    virtual ~LoopControl() = default;
    virtual void set_control_flow(ControlFlow flow) = 0;
    virtual void exit() = 0;
    virtual const TimeSource& time() const = 0;
    virtual std::vector<MonitorRect> monitors() const = 0;
    virtual Result<std::shared_ptr<Window>, PlatformError> create_window(
        const WindowAttributes& attrs) = 0;
    virtual Result<std::unique_ptr<Presenter>, PlatformError> create_presenter(
        const std::shared_ptr<Window>& window) = 0;
};

// Receives the loop's notices, one at a time, on the main thread.
class LoopHandler {
  public:
    virtual ~LoopHandler() = default;
    virtual void new_events(LoopControl& loop, StartCause cause) = 0;
    virtual void resumed(LoopControl& loop) = 0;
    virtual void window_event(LoopControl& loop, const WindowEvent& event) = 0;
    // Posted messages are waiting in the queue behind the proxy.
    virtual void user_wake(LoopControl& loop) = 0;
    virtual void about_to_wait(LoopControl& loop) = 0;
};

// Wakes the loop from any thread. Wake-ups coalesce; after the loop has ended
// a wake is a no-op.
class Waker {
  public:
    virtual ~Waker() = default;
    virtual void wake() = 0;
};

class EventLoop : public LoopControl {
  public:
    // Runs until a handler calls exit().
    virtual void run(LoopHandler& handler) = 0;
    virtual std::shared_ptr<Waker> waker() = 0;
};

// Creates the system's event loop (SDL2 on Linux, Win32 on Windows) on the
// calling thread, which must be the main thread; fails when no display can
// be opened.
Result<std::unique_ptr<EventLoop>, PlatformError> create_event_loop();

}  // namespace tsry
