// View commands: the side panels, the markers setting and focus mode.
#include "ui/commands/command_families.h"
#include "ui/commands/commands.h"
#include "ui/state/app.h"
#include "ui/state/persist_settings.h"

namespace tsry {

// The panels are layout, not settings: they reach session.toml through the
// session deadline every command arms.
void cmd_toggle_tree(App& app, const CommandCall&) {
    app.panels.show_tree = !app.panels.show_tree;
}

void cmd_toggle_outline(App& app, const CommandCall&) {
    app.panels.show_outline = !app.panels.show_outline;
}

void cmd_toggle_markers(App& app, const CommandCall&) {
    app.settings.show_markers = !app.settings.show_markers;
    persist_settings(app);
}

// Focus mode is the window's borderless fullscreen, whatever made it so.
void cmd_focus(App& app, const CommandCall&) {
    if (!app.screen.window) return;
    app.screen.window->set_fullscreen(!app.screen.window->is_fullscreen());
}

}  // namespace tsry
