// run_command and command_enabled over one table: a row per command kind with
// its availability rule and its body.
#include <array>

#include "ui/commands/command_families.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/state/app.h"
#include "ui/state/session_deadline.h"
#include "ui/state/window_services.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

// When a command is available (menus grey out the others).
enum class Availability : uint8_t {
    Always,
    DiskVersion,  // the active document holds a disk version
    ClosedTabs,   // the closed-tab stack is not empty
    Selection,    // the active document has a non-empty selection
    Document,     // there is an active document
    TargetPath,   // rename and delete have a target path
};

using CommandBody = void (*)(App&, const CommandCall&);

struct CommandRow {
    CommandKind kind;
    Availability availability;
    CommandBody run;
};

using K = CommandKind;
using A = Availability;

constexpr size_t kKindCount = static_cast<size_t>(K::Quit) + 1;

constexpr std::array<CommandRow, kKindCount> kRows{{
    {K::OpenFolder, A::Always, cmd_open_folder},
    {K::OpenFile, A::Always, cmd_open_file},
    {K::Save, A::Always, cmd_save},
    {K::SaveAs, A::Always, cmd_save_as},
    {K::Reload, A::DiskVersion, cmd_reload},
    {K::New, A::Always, cmd_new},
    {K::CloseTab, A::Always, cmd_close_tab},
    {K::Reopen, A::ClosedTabs, cmd_reopen},
    {K::NextTab, A::Always, cmd_next_tab},
    {K::PreviousTab, A::Always, cmd_previous_tab},
    {K::Undo, A::Always, cmd_undo},
    {K::Redo, A::Always, cmd_redo},
    {K::SelectAll, A::Always, cmd_select_all},
    {K::Copy, A::Selection, cmd_copy},
    {K::Cut, A::Selection, cmd_cut},
    {K::Paste, A::Always, cmd_paste},
    {K::Bold, A::Always, cmd_bold},
    {K::Italic, A::Always, cmd_italic},
    {K::Strike, A::Always, cmd_strike},
    {K::Heading, A::Always, cmd_heading},
    {K::Bullet, A::Always, cmd_bullet},
    {K::Numbered, A::Always, cmd_numbered},
    {K::InlineCode, A::Always, cmd_inline_code},
    {K::CodeBlock, A::Always, cmd_code_block},
    {K::Link, A::Always, cmd_link},
    {K::Indent, A::Always, cmd_indent},
    {K::Outdent, A::Always, cmd_outdent},
    {K::Palette, A::Always, cmd_palette},
    {K::QuickOpen, A::Always, cmd_quick_open},
    {K::JumpHeading, A::Always, cmd_jump_heading},
    {K::GotoLine, A::Document, cmd_goto_line},
    {K::WordCount, A::Document, cmd_word_count},
    {K::ExportHtml, A::Document, cmd_export_html},
    {K::Find, A::Always, cmd_find},
    {K::Replace, A::Always, cmd_replace},
    {K::FolderSearch, A::Always, cmd_folder_search},
    {K::SplitRight, A::Always, cmd_split_right},
    {K::SplitDown, A::Always, cmd_split_down},
    {K::CloseSplit, A::Always, cmd_close_split},
    {K::Recent, A::Always, cmd_recent},
    {K::ToggleTree, A::Always, cmd_toggle_tree},
    {K::ToggleOutline, A::Always, cmd_toggle_outline},
    {K::ToggleMarkers, A::Always, cmd_toggle_markers},
    {K::Focus, A::Always, cmd_focus},
    {K::Settings, A::Always, cmd_settings},
    {K::Keymap, A::Always, cmd_keymap},
    {K::CreateFile, A::Always, cmd_create_file},
    {K::CreateFolder, A::Always, cmd_create_folder},
    {K::RenameFile, A::TargetPath, cmd_rename_file},
    {K::DeleteFile, A::TargetPath, cmd_delete_file},
    {K::Quit, A::Always, cmd_quit},
}};

// Row i serves kind i, so the table can be indexed by the kind's value.
constexpr bool rows_follow_kinds() {
    for (size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<size_t>(kRows[i].kind) != i) return false;
    return true;
}
static_assert(rows_follow_kinds(), "one row per command kind, in kind order");

// Kinds beyond the table (a stray byte from a menu or palette row) run
// nothing and are never enabled.
const CommandRow* row_of(CommandKind kind) {
    auto i = static_cast<size_t>(kind);
    return i < kRows.size() ? &kRows[i] : nullptr;
}

bool available(const App& app, Availability rule) {
    const Document* doc = active_document(app);
    switch (rule) {
        case A::Always:
            return true;
        case A::DiskVersion:
            return doc != nullptr && doc->disk_version.has_value();
        case A::ClosedTabs:
            return !app.closed_tabs.empty();
        case A::Selection:
            return doc != nullptr && doc->buffer.cursor != doc->buffer.anchor;
        case A::Document:
            return doc != nullptr;
        case A::TargetPath:
            return current_document_path(app).has_value();
    }
    return false;
}

}  // namespace

Document* call_document(App& app, const CommandCall& call) {
    return call.document ? find_document(app, *call.document) : nullptr;
}

void run_command(App& app, CommandKind kind, uint8_t level) {
    arm_session_deadline(app);
    CommandCall call{active_document_id(app), level};
    if (const CommandRow* row = row_of(kind)) row->run(app, call);
    update_title(app);
    request_redraw(app);
}

bool command_enabled(const App& app, CommandKind kind) {
    const CommandRow* row = row_of(kind);
    return row != nullptr && available(app, row->availability);
}

}  // namespace tsry
