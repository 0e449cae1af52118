/*
 * Pushes UI state to the window: redraw requests, a title built from the active document, and the
 * theme from settings. Every call works without a window, doing only the parts that need none.
 */
#include "ui/state/window_services.h"

#include "ui/state/app.h"
#include "ui/state/tabs.h"

namespace tsry {

void request_redraw(Screen& screen) {
    // The flag is set even when there is no window, so the request is recorded either way.
    screen.redraw_asked = true;
    if (screen.window) screen.window->request_redraw();
}

std::string window_title(const Tabs& tabs) {
    if (const Document* doc = active_document(tabs)) {
        std::string marker = document_dirty(*doc) ? "\u25CF " : "";
        return marker + tab_title(*doc) + " \u2014 Tessary";
    }
    return "Tessary";
}

void update_title(Screen& screen, const Tabs& tabs) {
    if (screen.window) screen.window->set_title(window_title(tabs));
}

void apply_window_theme(Screen& screen, const Settings& settings) {
    if (!screen.window) return;
    const std::string& t = settings.theme;
    // Any theme text other than "dark" or "light" maps to ThemePreference::None.
    screen.window->set_theme(t == "dark"    ? ThemePreference::Dark
                             : t == "light" ? ThemePreference::Light
                                            : ThemePreference::None);
}

}  // namespace tsry
