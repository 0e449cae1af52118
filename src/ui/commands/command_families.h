// The bodies of the commands, one function per command, grouped by family in
// one file each; dispatch.cpp tables them by kind.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/gui/ids.h"

namespace tsry {

struct App;
struct Document;

// What a command body is given: the active document at the start of the
// command (none when the active pane has no tab) and the heading level.
struct CommandCall {
    std::optional<DocumentId> document;
    uint8_t level = 0;
};

// The active document of the call, or null (a body that needs one does
// nothing without it).
Document* call_document(App& app, const CommandCall& call);

// file_commands.cpp
void cmd_open_folder(App& app, const CommandCall& call);
void cmd_open_file(App& app, const CommandCall& call);
void cmd_save(App& app, const CommandCall& call);
void cmd_save_as(App& app, const CommandCall& call);
void cmd_reload(App& app, const CommandCall& call);
void cmd_new(App& app, const CommandCall& call);
void cmd_close_tab(App& app, const CommandCall& call);
void cmd_reopen(App& app, const CommandCall& call);
void cmd_export_html(App& app, const CommandCall& call);
void cmd_quit(App& app, const CommandCall& call);

// tab_commands.cpp
void cmd_next_tab(App& app, const CommandCall& call);
void cmd_previous_tab(App& app, const CommandCall& call);
void cmd_split_right(App& app, const CommandCall& call);
void cmd_split_down(App& app, const CommandCall& call);
void cmd_close_split(App& app, const CommandCall& call);

// edit_commands.cpp
void cmd_undo(App& app, const CommandCall& call);
void cmd_redo(App& app, const CommandCall& call);
void cmd_select_all(App& app, const CommandCall& call);
void cmd_copy(App& app, const CommandCall& call);
void cmd_cut(App& app, const CommandCall& call);
void cmd_paste(App& app, const CommandCall& call);
void cmd_word_count(App& app, const CommandCall& call);

// format_commands.cpp
void cmd_bold(App& app, const CommandCall& call);
void cmd_italic(App& app, const CommandCall& call);
void cmd_strike(App& app, const CommandCall& call);
void cmd_heading(App& app, const CommandCall& call);
void cmd_bullet(App& app, const CommandCall& call);
void cmd_numbered(App& app, const CommandCall& call);
void cmd_inline_code(App& app, const CommandCall& call);
void cmd_code_block(App& app, const CommandCall& call);
void cmd_link(App& app, const CommandCall& call);
void cmd_indent(App& app, const CommandCall& call);
void cmd_outdent(App& app, const CommandCall& call);

// overlay_commands.cpp
void cmd_palette(App& app, const CommandCall& call);
void cmd_quick_open(App& app, const CommandCall& call);
void cmd_jump_heading(App& app, const CommandCall& call);
void cmd_goto_line(App& app, const CommandCall& call);
void cmd_find(App& app, const CommandCall& call);
void cmd_replace(App& app, const CommandCall& call);
void cmd_folder_search(App& app, const CommandCall& call);
void cmd_recent(App& app, const CommandCall& call);
void cmd_settings(App& app, const CommandCall& call);
void cmd_keymap(App& app, const CommandCall& call);

// view_commands.cpp
void cmd_toggle_tree(App& app, const CommandCall& call);
void cmd_toggle_outline(App& app, const CommandCall& call);
void cmd_toggle_markers(App& app, const CommandCall& call);
void cmd_focus(App& app, const CommandCall& call);

// workspace_commands.cpp
void cmd_create_file(App& app, const CommandCall& call);
void cmd_create_folder(App& app, const CommandCall& call);
void cmd_rename_file(App& app, const CommandCall& call);
void cmd_delete_file(App& app, const CommandCall& call);

}  // namespace tsry
