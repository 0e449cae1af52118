// View commands: the side panels, the markers setting and focus mode.
#include "ui/commands/command_families.h"
#include "ui/state/app.h"
#include "ui/state/persist_settings.h"

namespace tsry {

// The panels are layout, not settings: they reach session.toml through the
// session deadline every command arms.
void cmd_toggle_tree(PanelState& panels) {
    panels.show_tree = !panels.show_tree;
}

void cmd_toggle_outline(PanelState& panels) {
    panels.show_outline = !panels.show_outline;
}

void cmd_toggle_markers(Config& config, const AppServices& services, Effects& fx) {
    config.settings.show_markers = !config.settings.show_markers;
    persist_settings(config, services, fx);
}

// Focus mode is the window's borderless fullscreen, whatever made it so.
void cmd_focus(Screen& screen) {
    if (!screen.window) return;
    screen.window->set_fullscreen(!screen.window->is_fullscreen());
}

}  // namespace tsry
