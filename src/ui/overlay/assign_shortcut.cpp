#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/app.h"
#include "ui/state/persist_settings.h"

namespace tsry {

void assign_shortcut(App& app, std::string_view command_id, std::string text) {
    Settings s = app.settings;
    std::string taken;
    for (const CommandInfo* other : shortcut_conflicts(command_id, text, s.keymap)) {
        s.keymap[std::string(other->id)] = "";
        if (!taken.empty()) taken += ", ";
        taken += other->label;
    }
    s.keymap[std::string(command_id)] = std::move(text);
    install_settings(app, std::move(s));
    persist_settings(app);
    open_overlay(app, ov::KeyboardShortcuts{});
    if (!taken.empty()) app.status = "Shortcut taken from: " + taken;
}

}  // namespace tsry
