#include "platform/window/window_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tsry {

SdlWindow::SdlWindow(SDL_Window* window, std::shared_ptr<ThemeReport> system)
    : window_(window), system_(std::move(system)) {}

SdlWindow::~SdlWindow() {
    for (SDL_Cursor* c : cursors_)
        if (c != nullptr) SDL_FreeCursor(c);
    SDL_DestroyWindow(window_);
}

void SdlWindow::set_title(const std::string& title) {
    // Every edit asks for the title again; only a new one goes to the X
    // server, which a key press would otherwise wait on.
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

bool SdlWindow::system_theme_light() const {
    // Dark until the theme watch has heard from the portal.
    return system_ && system_->light();
}

// The watch starts after the first frame and answers some milliseconds
// later, often after settings.toml has been read. A window that is to
// follow the system waits for that answer here, briefly, so that the frame
// painted next is in the system's theme rather than in the dark one assumed
// until then: the watch queues its answer as a theme change before it
// settles, and the loop takes queued theme changes before it paints.
void SdlWindow::set_theme(ThemePreference theme) {
    theme_ = theme;
    if (theme == ThemePreference::None && system_) system_->await_settled(kThemeAnswerBound);
}

void SdlWindow::set_cursor_icon(CursorIcon icon) {
    auto index = static_cast<size_t>(icon);
    if (index >= std::size(cursors_)) index = 0;
    if (cursors_[index] == nullptr) {
        static constexpr SDL_SystemCursor kShapes[] = {
            SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_IBEAM,
            SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS};
        cursors_[index] = SDL_CreateSystemCursor(kShapes[index]);
    }
    if (cursors_[index] != nullptr) SDL_SetCursor(cursors_[index]);
}

void SdlWindow::set_ime_allowed(bool allowed) {
    // Text input stays on either way: without it SDL delivers no typed text.
    if (allowed) SDL_StartTextInput();
}

void SdlWindow::set_ime_cursor_area(PhysicalPosition pos, double width, double height) {
    // SDL wants window coordinates; convert the physical position back.
    double scale = scale_factor();
    SDL_Rect r{static_cast<int>(pos.x / scale), static_cast<int>(pos.y / scale),
               std::max(1, static_cast<int>(std::lround(width))),
               std::max(1, static_cast<int>(std::lround(height)))};
    SDL_SetTextInputRect(&r);
}

void SdlWindow::set_fullscreen(bool borderless) {
    SDL_SetWindowFullscreen(window_, borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlWindow::is_fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

PhysicalSize SdlWindow::inner_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<uint32_t>(std::max(w, 0)), static_cast<uint32_t>(std::max(h, 0))};
}

double SdlWindow::scale_factor() const {
    int w = 0, pw = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &h);
    if (w <= 0 || pw <= 0) return 1.0;
    return static_cast<double>(pw) / w;
}

std::optional<PhysicalPosition> SdlWindow::outer_position() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // SDL tells where the inner area is, but a window created at a position
    // has its frame put there: without the frame's extents the window would
    // come back one title bar lower at every start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        x -= left;
        y -= top;
    }
    return PhysicalPosition{x, y};
}

bool SdlWindow::is_maximized() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

namespace {

bool same(const PhysicalPosition& a, const PhysicalPosition& b) {
    return a.x == b.x && a.y == b.y;
}
bool same(const PhysicalSize& a, const PhysicalSize& b) {
    return a.width == b.width && a.height == b.height;
}

// Keeps value as the newest of the two when it differs from it.
template <class T>
void keep(std::optional<T> (&kept)[2], const T& value) {
    if (kept[0] && same(*kept[0], value)) return;
    kept[1] = kept[0];
    kept[0] = value;
}

// The newest kept value, unless that is the one the window has now (taken
// in the maximize itself), then the one before.
template <class T>
std::optional<T> before_maximize(const std::optional<T> (&kept)[2], const T& now) {
    if (kept[0] && same(*kept[0], now) && kept[1]) return kept[1];
    return kept[0];
}

}  // namespace

void SdlWindow::geometry_changed() {
    constexpr uint32_t kNotNormal =
        SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP;
    if ((SDL_GetWindowFlags(window_) & kNotNormal) != 0) return;
    keep_geometry(outer_position(), inner_size());
}

void SdlWindow::keep_geometry(std::optional<PhysicalPosition> position, PhysicalSize size) {
    if (position) keep(positions_, *position);
    keep(sizes_, size);
}

NormalGeometry SdlWindow::normal_geometry() const {
    const std::optional<PhysicalPosition> pos = outer_position();
    const PhysicalSize size = inner_size();
    if (!is_maximized()) return {pos, size};
    NormalGeometry g{pos ? before_maximize(positions_, *pos) : positions_[0],
                     before_maximize(sizes_, size).value_or(size)};
    if (!g.position) g.position = pos;
    return g;
}

bool SdlWindow::is_minimized() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

namespace {

bool native_xrgb(const SDL_Surface* s) {
    return s->format->BytesPerPixel == 4 && (s->format->format == SDL_PIXELFORMAT_RGB888 ||
                                             s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

SDL_Surface* SdlPresenter::direct_surface() const {
    // Re-fetched every time: a window resize replaces the surface.
    SDL_Surface* s = SDL_GetWindowSurface(window_->sdl());
    if (s == nullptr || SDL_MUSTLOCK(s) || !native_xrgb(s)) return nullptr;
    if (static_cast<uint32_t>(s->w) != width_ || static_cast<uint32_t>(s->h) != height_)
        return nullptr;
    if (s->pitch != s->w * 4) return nullptr;
    return s;
}

Status<PlatformError> SdlPresenter::resize(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
    // Writing straight into the window surface saves a canvas-sized buffer
    // and a copy per frame; the own buffer is only the fallback.
    if (direct_surface() != nullptr)
        pixels_ = {};
    else
        pixels_.assign(static_cast<size_t>(width) * height, 0);
    return ok_unit();
}

std::span<uint32_t> SdlPresenter::buffer() {
    direct_ = direct_surface();
    if (direct_ != nullptr)
        return {static_cast<uint32_t*>(direct_->pixels), static_cast<size_t>(width_) * height_};
    if (pixels_.size() != static_cast<size_t>(width_) * height_)
        pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    return pixels_;
}

std::span<uint32_t> SdlPresenter::paint_target() {
    // The window surface itself: painting there saves a canvas-sized
    // buffer of fresh memory and a copy per frame.
    direct_ = direct_surface();
    if (direct_ == nullptr) return {};
    return {static_cast<uint32_t*>(direct_->pixels), static_cast<size_t>(width_) * height_};
}

Status<PlatformError> SdlPresenter::present(std::span<const PresentRect> damage) {
    if (damage.empty()) return ok_unit();
    if (direct_ != nullptr && direct_ == direct_surface()) {
        std::vector<SDL_Rect> rects;
        for (const PresentRect& d : damage) {
            int64_t x0 = std::max<int64_t>(d.x, 0), y0 = std::max<int64_t>(d.y, 0);
            int64_t x1 = std::min<int64_t>(int64_t{d.x} + d.width, width_);
            int64_t y1 = std::min<int64_t>(int64_t{d.y} + d.height, height_);
            if (x0 < x1 && y0 < y1)
                rects.push_back(SDL_Rect{static_cast<int>(x0), static_cast<int>(y0),
                                         static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
        }
        if (rects.empty()) return ok_unit();
        if (SDL_UpdateWindowSurfaceRects(window_->sdl(), rects.data(),
                                         static_cast<int>(rects.size())) != 0)
            return Err{PlatformError{SDL_GetError()}};
        return ok_unit();
    }
    // The window surface is re-fetched every time: a resize invalidates it.
    SDL_Surface* surface = SDL_GetWindowSurface(window_->sdl());
    if (surface == nullptr) return Err{PlatformError{SDL_GetError()}};
    if (surface->format->BytesPerPixel != 4)
        return Err{PlatformError{"unsupported window surface format"}};
    bool native = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                  surface->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                  surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    const SDL_PixelFormat* fmt = surface->format;
    int64_t sw = surface->w, sh = surface->h;
    std::vector<SDL_Rect> rects;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const PresentRect& d : damage) {
        int64_t x0 = std::max<int64_t>(d.x, 0), y0 = std::max<int64_t>(d.y, 0);
        int64_t x1 = std::min<int64_t>({int64_t{d.x} + d.width, sw, int64_t{width_}});
        int64_t y1 = std::min<int64_t>({int64_t{d.y} + d.height, sh, int64_t{height_}});
        if (x0 >= x1 || y0 >= y1) continue;
        for (int64_t y = y0; y < y1; ++y) {
            auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    y * surface->pitch) +
                        x0;
            const uint32_t* src = pixels_.data() + y * width_ + x0;
            if (native) {
                std::memcpy(dst, src, static_cast<size_t>(x1 - x0) * 4);
            } else {
                for (int64_t x = 0; x < x1 - x0; ++x) {
                    uint32_t p = src[x];
                    dst[x] = SDL_MapRGB(fmt, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                }
            }
        }
        rects.push_back(SDL_Rect{static_cast<int>(x0), static_cast<int>(y0),
                                 static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (rects.empty()) return ok_unit();
    if (SDL_UpdateWindowSurfaceRects(window_->sdl(), rects.data(),
                                     static_cast<int>(rects.size())) != 0)
        return Err{PlatformError{SDL_GetError()}};
    return ok_unit();
}

}  // namespace tsry
