// Commands that open an overlay: the palettes, the find bar, the settings
// page and the shortcut list.
#include "ui/commands/command_families.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/app.h"

namespace tsry {

void cmd_palette(App& app, const CommandCall&) {
    open_overlay(app, ov::CommandPalette{});
}

void cmd_quick_open(App& app, const CommandCall&) {
    open_overlay(app, ov::GoToFile{});
}

void cmd_jump_heading(App& app, const CommandCall&) {
    open_overlay(app, ov::JumpToHeading{});
}

void cmd_goto_line(App& app, const CommandCall&) {
    open_overlay(app, ov::GoToLine{});
}

void cmd_find(App& app, const CommandCall&) {
    open_overlay(app, ov::FindInFile{});
}

void cmd_replace(App& app, const CommandCall&) {
    open_overlay(app, ov::FindReplace{});
}

void cmd_folder_search(App& app, const CommandCall&) {
    open_overlay(app, ov::SearchWorkspace{});
}

void cmd_recent(App& app, const CommandCall&) {
    open_overlay(app, ov::OpenRecent{});
}

void cmd_settings(App& app, const CommandCall&) {
    open_overlay(app, ov::SettingsPage{});
}

void cmd_keymap(App& app, const CommandCall&) {
    open_overlay(app, ov::KeyboardShortcuts{});
}

}  // namespace tsry
