/*
 * Binds a key text to a command and takes it from every command that held it. A copy of the
 * settings has each conflicting binding emptied before the new one is written. The copy is then
 * installed, persisted, and the shortcuts list reopened, with a status naming the commands that
 * lost the key.
 */
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/persist_settings.h"
#include "ui/state/shell_context.h"

namespace tsry {

void assign_shortcut(ShellContext& c, std::string_view command_id, std::string text) {
    Settings s = c.config.settings;
    std::string taken;
    for (const CommandInfo* other : shortcut_conflicts(command_id, text, s.keymap)) {
        s.keymap[std::string(other->id)] = "";
        // Labels are joined with ", ", so two conflicts read "A, B".
        if (!taken.empty()) taken += ", ";
        taken += other->label;
    }
    s.keymap[std::string(command_id)] = std::move(text);
    install_settings(c.config, std::move(s));
    persist_settings(c.config, c.services, c.fx);
    open_overlay(c, ov::KeyboardShortcuts{});
    if (!taken.empty()) set_status(c.fx, "Shortcut taken from: " + taken);
}

}  // namespace tsry
