#include "ui/state/window_services.h"

#include "ui/state/app.h"
#include "ui/state/tabs.h"

namespace tsry {

void set_status(App& app, std::string text) {
    app.status = std::move(text);
    request_redraw(app);
}

void request_redraw(App& app) {
    app.screen.redraw_asked = true;
    if (app.screen.window) app.screen.window->request_redraw();
}

std::string window_title(const App& app) {
    if (auto id = active_document_id(app)) {
        auto it = app.documents.find(*id);
        if (it != app.documents.end()) {
            std::string marker = document_dirty(it->second) ? "\u25CF " : "";
            return marker + tab_title(it->second) + " \u2014 Tessary";
        }
    }
    return "Tessary";
}

void update_title(App& app) {
    if (app.screen.window) app.screen.window->set_title(window_title(app));
}

void apply_window_theme(App& app) {
    if (!app.screen.window) return;
    const std::string& t = app.settings.theme;
    app.screen.window->set_theme(t == "dark"    ? ThemePreference::Dark
                                 : t == "light" ? ThemePreference::Light
                                                : ThemePreference::None);
}

}  // namespace tsry
