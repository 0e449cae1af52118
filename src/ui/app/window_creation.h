// The window's creation on the loop's first resume: the stored geometry
// checked against the monitors, the attributes the window is made with, IME,
// the theme flag and the presenter.
#pragma once

#include <optional>
#include <span>

#include "core/config/session.h"
#include "platform/window/window.h"
#include "ui/state/app.h"

namespace tsry {

// Creates the window, IME, theme flag and presenter, once. A failure is fatal:
// the message goes to standard error and the loop exits.
void resumed(App& app, LoopControl& loop);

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
