// The window's side of the state: redraw requests, the title and the theme.
// Handlers ask for them through Effects; apply_effects and the window's
// creation call these.
#pragma once

#include <string>

namespace tsry {

struct Screen;
struct Settings;
struct Tabs;

void request_redraw(Screen& screen);
void update_title(Screen& screen, const Tabs& tabs);
void apply_window_theme(Screen& screen, const Settings& settings);

// The title for the current state: "● notes.md — Tessary", or "Tessary".
std::string window_title(const Tabs& tabs);

}  // namespace tsry
