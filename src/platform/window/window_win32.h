// The Win32 window and its presenter.
//
// Supported: one top-level window in physical pixels (the process is
// per-monitor DPI aware), its title, minimum size, outer position, the
// maximized and minimized states with the rectangle a maximized window goes
// back to, borderless full screen on its monitor,
// the pointer shapes the shell uses, the IME's composition and candidate
// windows placed at the caret, the system theme (the "apps use light
// theme" preference) and a dark title bar to match it or the theme set.
// The presenter keeps the frame in memory and copies the damaged
// rectangles to the window with SetDIBitsToDevice; WM_PAINT copies from the
// same frame, so a window uncovered needs no new frame.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace tsry {

class Win32Presenter;

class Win32Window final : public Window {
  public:
    // min_width, min_height: the minimum inner size in logical pixels.
    Win32Window(HWND hwnd, uint32_t min_width, uint32_t min_height, bool system_light);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void set_title(const std::string& title) override;
    void request_redraw() override { redraw_requested_ = true; }
    void set_theme(ThemePreference theme) override;
    bool system_theme_light() const override { return system_light_; }
    void set_cursor_icon(CursorIcon icon) override;
    void set_ime_allowed(bool allowed) override;
    void set_ime_cursor_area(PhysicalPosition pos, double width, double height) override;
    void set_fullscreen(bool borderless) override;
    bool is_fullscreen() const override { return fullscreen_; }
    PhysicalSize inner_size() const override;
    double scale_factor() const override;
    std::optional<PhysicalPosition> outer_position() const override;
    bool is_maximized() const override;
    // GetWindowPlacement's normal rectangle, in screen coordinates.
    NormalGeometry normal_geometry() const override;
    bool is_minimized() const override;

    HWND hwnd() const { return hwnd_; }
    // The window's pixels were lost: a redraw of all of it.
    void expose() {
        redraw_requested_ = true;
        exposed_ = true;
    }
    bool take_redraw_request() { return std::exchange(redraw_requested_, false); }
    bool take_exposed() { return std::exchange(exposed_, false); }

    // A new system theme; true when it differs from the one known.
    bool update_system_light(bool light);
    // WM_PAINT: the last presented frame into the invalid area. False when
    // there is no frame of the window's size to copy (a redraw is due).
    bool paint();
    // WM_SETCURSOR over the client area.
    void apply_cursor() const;
    // WM_GETMINMAXINFO: the smallest outer size, from the minimum inner size.
    POINT min_outer_size() const;

    void attach(Win32Presenter* presenter) { presenter_ = presenter; }
    void detach(const Win32Presenter* presenter) {
        if (presenter_ == presenter) presenter_ = nullptr;
    }

  private:
    void apply_title_bar_theme() const;

    HWND hwnd_;
    uint32_t min_width_;
    uint32_t min_height_;
    bool system_light_;
    std::string title_;  // the title last set
    bool redraw_requested_ = false;
    bool exposed_ = false;
    ThemePreference theme_ = ThemePreference::None;
    HCURSOR cursor_ = nullptr;
    bool fullscreen_ = false;
    WINDOWPLACEMENT placement_{};  // before full screen
    LONG_PTR style_ = 0;           // before full screen
    Win32Presenter* presenter_ = nullptr;
};

class Win32Presenter final : public Presenter {
  public:
    explicit Win32Presenter(std::shared_ptr<Win32Window> window);
    ~Win32Presenter() override;
    Win32Presenter(const Win32Presenter&) = delete;
    Win32Presenter& operator=(const Win32Presenter&) = delete;

    PhysicalSize size() const override { return {width_, height_}; }
    Status<PlatformError> resize(uint32_t width, uint32_t height) override;
    std::span<uint32_t> buffer() override { return {pixels_.get(), size_t{width_} * height_}; }
    // The frame itself: the canvas is painted where it is presented from.
    std::span<uint32_t> paint_target() override { return buffer(); }
    Status<PlatformError> present(std::span<const PresentRect> damage) override;

    // Copies a rectangle of the frame (clipped to it) to the device context.
    void copy_to(HDC dc, const RECT& r) const;

  private:
    std::shared_ptr<Win32Window> window_;
    // 0x00RRGGBB rows, top row first; made unwritten (see resize).
    std::unique_ptr<uint32_t[]> pixels_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

// The system's "apps use light theme" preference; light when none is set.
bool read_system_light();

}  // namespace tsry
