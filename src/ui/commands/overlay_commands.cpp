// Commands that open an overlay: the palettes, the find bar, the settings
// page and the shortcut list.
#include "ui/commands/command_families.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/shell_context.h"

namespace tsry {

void cmd_palette(ShellContext& c) {
    open_overlay(c, ov::CommandPalette{});
}

void cmd_quick_open(ShellContext& c) {
    open_overlay(c, ov::GoToFile{});
}

void cmd_jump_heading(ShellContext& c) {
    open_overlay(c, ov::JumpToHeading{});
}

void cmd_goto_line(ShellContext& c) {
    open_overlay(c, ov::GoToLine{});
}

void cmd_find(ShellContext& c) {
    open_overlay(c, ov::FindInFile{});
}

void cmd_replace(ShellContext& c) {
    open_overlay(c, ov::FindReplace{});
}

void cmd_folder_search(ShellContext& c) {
    open_overlay(c, ov::SearchWorkspace{});
}

void cmd_recent(ShellContext& c) {
    open_overlay(c, ov::OpenRecent{});
}

void cmd_settings(ShellContext& c) {
    open_overlay(c, ov::SettingsPage{});
}

void cmd_keymap(ShellContext& c) {
    open_overlay(c, ov::KeyboardShortcuts{});
}

}  // namespace tsry
