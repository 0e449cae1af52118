// The bodies of the commands, one function per command, grouped by family in
// one file each; dispatch.cpp tables them by kind. A body's parameters are
// the parts of the App it works on, and run_command hands it exactly those
// (dispatch.cpp, run_body). A body that takes an EditContext works on the
// active document and does not run without one.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/gui/ids.h"

namespace tsry {

struct AppServices;
struct Config;
struct EditContext;
struct Effects;
struct ModalState;
struct PanelState;
struct Screen;
struct ShellContext;
struct Tabs;
struct WorkspaceState;

// What every command is called with: the active document at the start of the
// command (none when the active pane has no tab) and the heading level.
struct CommandCall {
    std::optional<DocumentId> document;
    uint8_t level = 0;
};

// file_commands.cpp
void cmd_open_folder(ModalState& modal, const AppServices& services);
void cmd_open_file(ModalState& modal, const AppServices& services);
void cmd_save(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
              const CommandCall& call);
void cmd_save_as(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                 const CommandCall& call);
void cmd_reload(EditContext& edit, const AppServices& services);
void cmd_new(Tabs& tabs, Effects& fx);
void cmd_close_tab(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                   const CommandCall& call);
void cmd_reopen(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                Effects& fx);
void cmd_export_html(EditContext& edit, const AppServices& services);
void cmd_quit(const Tabs& tabs, ModalState& modal, Effects& fx);

// tab_commands.cpp
void cmd_next_tab(Tabs& tabs);
void cmd_previous_tab(Tabs& tabs);
void cmd_split_right(Tabs& tabs, Effects& fx);
void cmd_split_down(Tabs& tabs, Effects& fx);
void cmd_close_split(Tabs& tabs, Effects& fx);

// edit_commands.cpp
void cmd_undo(EditContext& edit);
void cmd_redo(EditContext& edit);
void cmd_select_all(EditContext& edit);
void cmd_copy(EditContext& edit, AppServices& services);
void cmd_cut(EditContext& edit, AppServices& services);
void cmd_paste(EditContext& edit, AppServices& services);
void cmd_word_count(EditContext& edit);

// format_commands.cpp
void cmd_bold(EditContext& edit);
void cmd_italic(EditContext& edit);
void cmd_strike(EditContext& edit);
void cmd_heading(EditContext& edit, const CommandCall& call);
void cmd_bullet(EditContext& edit);
void cmd_numbered(EditContext& edit);
void cmd_inline_code(EditContext& edit);
void cmd_code_block(EditContext& edit);
void cmd_link(EditContext& edit);
void cmd_indent(EditContext& edit);
void cmd_outdent(EditContext& edit);

// overlay_commands.cpp
void cmd_palette(ShellContext& c);
void cmd_quick_open(ShellContext& c);
void cmd_jump_heading(ShellContext& c);
void cmd_goto_line(ShellContext& c);
void cmd_find(ShellContext& c);
void cmd_replace(ShellContext& c);
void cmd_folder_search(ShellContext& c);
void cmd_recent(ShellContext& c);
void cmd_settings(ShellContext& c);
void cmd_keymap(ShellContext& c);

// view_commands.cpp
void cmd_toggle_tree(PanelState& panels);
void cmd_toggle_outline(PanelState& panels);
void cmd_toggle_markers(Config& config, const AppServices& services, Effects& fx);
void cmd_focus(Screen& screen);

// workspace_commands.cpp
void cmd_create_file(const WorkspaceState& workspace, ModalState& modal,
                     const AppServices& services, Effects& fx);
void cmd_create_folder(const WorkspaceState& workspace, ModalState& modal,
                       const AppServices& services, Effects& fx);
void cmd_rename_file(const Tabs& tabs, const WorkspaceState& workspace, ModalState& modal,
                     Effects& fx);
void cmd_delete_file(const Tabs& tabs, const WorkspaceState& workspace, ModalState& modal,
                     Effects& fx);

}  // namespace tsry
