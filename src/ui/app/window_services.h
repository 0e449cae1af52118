// The window's creation on the loop's first resume, and the small services
// every handler uses on it: redraw requests, title, theme and pointer shape.
#pragma once

#include <optional>
#include <span>

#include "core/config/session.h"
#include "platform/window/window.h"
#include "ui/app/app.h"

namespace tsry {

// Creates the window, IME, theme flag and presenter, once. A failure is fatal:
// the message goes to standard error and the loop exits.
void resumed(App& app, LoopControl& loop);

void request_redraw(App& app);
// The status line's text, shown with the next frame, which it asks for.
void set_status(App& app, std::string text);
void update_title(App& app);
void apply_window_theme(App& app);

// Chooses the pointer shape from the hovered region, or, with none, from
// whether the pointer is over an editor text area that takes clicks (the
// caller knows about menus, overlays and text areas); sets it on change.
void update_cursor_icon(App& app, bool over_text_area);

// The shape a hit action asks for.
CursorIcon cursor_for_action(const HitAction& action, std::span<const SplitterHandle> splitters);

// The title for the current state: "● notes.md — Tessary", or "Tessary".
std::string window_title(const App& app);

// Whether some monitor holds a stored outer position.
bool monitor_holds(std::span<const MonitorRect> monitors, int32_t x, int32_t y);

// Stored geometry that may be used: none when missing, smaller than 300 × 200
// or larger than the largest monitor.
std::optional<WindowState> usable_stored_window(std::optional<WindowState> stored,
                                                std::span<const MonitorRect> monitors);

// The attributes the window is created with.
WindowAttributes window_attributes(const std::optional<WindowState>& stored,
                                   std::span<const MonitorRect> monitors);

}  // namespace tsry
