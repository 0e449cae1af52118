/*
 * Creates the main window on the loop's first resume. resumed reads the window geometry stored in
 * session.toml and drops it when it is too small or wider or taller than the monitors' combined
 * extent. It then builds the attributes: 1280 × 800 by default, the stored size marked as
 * physical, and the stored position only when a monitor holds it. Next it makes the window, allows
 * IME, records the system theme and creates the presenter. Any failure goes to standard error,
 * sets fatal_error and exits the loop.
 */
#include "ui/app/window_creation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/config/session.h"
#include "ui/app/config_files.h"
#include "ui/state/window_services.h"

namespace tsry {

// Tests the point 80 pixels right of x and the span down to 40 below y. For example, x=100, y=0 on
// a monitor 0..1920 × 0..1080 tests px=180, py=0 and pby=40, so the monitor holds it.
bool monitor_holds(std::span<const MonitorRect> monitors, int32_t x, int32_t y) {
    // 64-bit: a stored position near the integer limits must not wrap.
    int64_t px = int64_t{x} + 80, py = y, pby = int64_t{y} + 40;
    for (const MonitorRect& m : monitors)
        if (m.left < px && px < m.right && m.top <= py && pby < m.bottom) return true;
    return false;
}

std::optional<WindowState> usable_stored_window(std::optional<WindowState> stored,
                                                std::span<const MonitorRect> monitors) {
    if (!stored) return std::nullopt;
    // A stored 299 × 800 is refused as too narrow.
    if (stored->width < 300 || stored->height < 200) return std::nullopt;
    // A size the desktop could not show comes from a broken or hostile file;
    // it would only allocate a giant canvas. The desktop is the union of the
    // monitors: a window stretched over two of them is a real window.
    int64_t max_w = 16384, max_h = 16384;
    // With no monitors reported, only the 16384 cap applies.
    if (!monitors.empty()) {
        // Extreme starting values, so the first monitor sets all four edges.
        int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
        for (const MonitorRect& m : monitors) {
            left = std::min<int64_t>(left, m.left);
            top = std::min<int64_t>(top, m.top);
            right = std::max<int64_t>(right, m.right);
            bottom = std::max<int64_t>(bottom, m.bottom);
        }
        // Two 1920-wide monitors at x 0 and 1920 give max_w 3840.
        max_w = right - left;
        max_h = bottom - top;
    }
    if (stored->width > max_w || stored->height > max_h) return std::nullopt;
    return stored;
}

WindowAttributes window_attributes(const std::optional<WindowState>& stored,
                                   std::span<const MonitorRect> monitors) {
    WindowAttributes a;
    a.title = "Tessary";
    a.width = 1280;
    a.height = 800;
    a.min_width = 440;
    a.min_height = 300;
    a.theme = ThemePreference::None;
    // The stored size counts physical pixels; a position outside every monitor is left unset.
    if (stored) {
        a.width = stored->width;
        a.height = stored->height;
        a.size_is_physical = true;
        a.maximized = stored->maximized;
        if (monitor_holds(monitors, stored->x, stored->y))
            a.position = PhysicalPosition{stored->x, stored->y};
    }
    return a;
}

namespace {

// None when session.toml is missing, unreadable or does not parse.
std::optional<WindowState> read_stored_window(const Config& config) {
    auto text = read_config_file(config, "session.toml");
    if (!text) return std::nullopt;
    auto session = parse_session(*text);
    if (!session) return std::nullopt;
    return session->window;
}

// Also sets fatal_error, which records that a start-up failure ended the loop.
void fatal(bool& fatal_error, LoopControl& loop, const char* message, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", message, detail.c_str());
    fatal_error = true;
    loop.exit();
}

}  // namespace

void resumed(App& app, LoopControl& loop) {
    Screen& s = app.screen;
    // Later resumes return here once a window exists.
    if (s.window) return;
    std::vector<MonitorRect> monitors = loop.monitors();
    // The monitors are read once and serve both the size check and the position check.
    s.stored_window = usable_stored_window(read_stored_window(app.config), monitors);
    auto window = loop.create_window(window_attributes(s.stored_window, monitors));
    if (!window)
        return fatal(app.fatal_error, loop, "Cannot create editor window", window.error().message);
    // Input methods compose into the editor from the start.
    constexpr bool kImeAllowed = true;
    (*window)->set_ime_allowed(kImeAllowed);
    // The theme flag is recorded before any frame is painted.
    app.config.settings.system_light = (*window)->system_theme_light();
    auto surface = loop.create_presenter(*window);
    if (!surface)
        return fatal(app.fatal_error, loop, "Cannot create render surface",
                     surface.error().message);
    // Both are stored only after the presenter exists, so a failed presenter leaves s.window
    // empty.
    s.surface = std::move(*surface);
    s.window = std::move(*window);
    update_title(s, app.tabs);
    request_redraw(s);
}

}  // namespace tsry
