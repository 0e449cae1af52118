// SDL2 implementations of Window and Presenter (X11/Wayland through SDL).
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/theme_watch_gio.h"
#include "platform/window/window.h"

namespace tsry {

// How long a window that is to follow the system waits for the theme
// watch's first answer.
inline constexpr std::chrono::milliseconds kThemeAnswerBound{100};

class SdlWindow final : public Window {
  public:
    // system: the system theme as the event loop's theme watch reports it.
    SdlWindow(SDL_Window* window, std::shared_ptr<ThemeReport> system);
    ~SdlWindow() override;

    void set_title(const std::string& title) override;
    void request_redraw() override { redraw_requested_ = true; }
    // Following the system waits for the theme watch's first answer, at
    // most kThemeAnswerBound (see sdl_window.cpp).
    void set_theme(ThemePreference theme) override;
    bool system_theme_light() const override;
    void set_cursor_icon(CursorIcon icon) override;
    void set_ime_allowed(bool allowed) override;
    void set_ime_cursor_area(PhysicalPosition pos, double width, double height) override;
    void set_fullscreen(bool borderless) override;
    bool is_fullscreen() const override;
    PhysicalSize inner_size() const override;
    double scale_factor() const override;
    std::optional<PhysicalPosition> outer_position() const override;
    bool is_maximized() const override;
    NormalGeometry normal_geometry() const override;
    bool is_minimized() const override;

    SDL_Window* sdl() const { return window_; }
    // The window moved, changed size or state: where it is, kept while it is
    // in its normal state (SDL2 does not tell where a maximized window goes
    // back to; the window manager restores what it had before).
    void geometry_changed();
    // Kept as a normal-state geometry: what the window is created with,
    // which a window created maximized goes back to.
    void keep_geometry(std::optional<PhysicalPosition> position, PhysicalSize size);
    uint32_t id() const { return SDL_GetWindowID(window_); }
    // The window's pixels were lost: a redraw of all of it.
    void expose() {
        redraw_requested_ = true;
        exposed_ = true;
    }
    bool redraw_pending() const { return redraw_requested_; }
    // Takes the pending redraw request, if any.
    bool take_redraw_request() { return std::exchange(redraw_requested_, false); }
    // Whether the request taken is to paint all of the window.
    bool take_exposed() { return std::exchange(exposed_, false); }

  private:
    SDL_Window* window_;
    std::shared_ptr<ThemeReport> system_;
    std::string title_;  // the title last set
    bool redraw_requested_ = false;
    bool exposed_ = false;
    ThemePreference theme_ = ThemePreference::None;
    SDL_Cursor* cursors_[5] = {};
    // The last two outer positions and inner sizes seen in the normal state,
    // the newest first; each changes only when it differs. Two, because the
    // window manager may resize for a maximize before it says so: the
    // newest is then the maximized one already.
    std::optional<PhysicalPosition> positions_[2];
    std::optional<PhysicalSize> sizes_[2];
};

class SdlPresenter final : public Presenter {
  public:
    explicit SdlPresenter(std::shared_ptr<SdlWindow> window) : window_(std::move(window)) {}

    PhysicalSize size() const override { return {width_, height_}; }
    Status<PlatformError> resize(uint32_t width, uint32_t height) override;
    std::span<uint32_t> buffer() override;
    std::span<uint32_t> paint_target() override;
    Status<PlatformError> present(std::span<const PresentRect> damage) override;

  private:
    std::shared_ptr<SdlWindow> window_;
    // The window surface when the canvas can be written into it directly
    // (same size, 32-bit XRGB, no row padding); null otherwise.
    SDL_Surface* direct_surface() const;

    std::vector<uint32_t> pixels_;   // used only when the surface cannot be written directly
    SDL_Surface* direct_ = nullptr;  // surface that buffer() handed out
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

}  // namespace tsry
