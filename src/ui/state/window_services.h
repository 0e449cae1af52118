// The small services every handler uses on the window: redraw requests,
// title and theme.
#pragma once

#include <string>

namespace tsry {

struct App;

void request_redraw(App& app);
// The status line's text, shown with the next frame, which it asks for.
void set_status(App& app, std::string text);
void update_title(App& app);
void apply_window_theme(App& app);

// The title for the current state: "● notes.md — Tessary", or "Tessary".
std::string window_title(const App& app);

}  // namespace tsry
