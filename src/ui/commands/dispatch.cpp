// run_command and command_enabled over one table: a row per command kind with
// its availability rule and its body.
#include <array>
#include <type_traits>

#include "ui/commands/command_families.h"
#include "ui/commands/commands.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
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

// A body's parameters name the parts of the App it works on; run_body hands
// it those parts, the effects record, the call, or the contexts built from
// them. A body that takes an EditContext needs the active document: without
// one it does not run.
template <class Param>
decltype(auto) part(App& app, Effects& fx, const CommandCall& call, ShellContext& shell,
                    EditContext* edit) {
    using P = std::remove_cvref_t<Param>;
    if constexpr (std::is_same_v<P, Tabs>)
        return (app.tabs);
    else if constexpr (std::is_same_v<P, WorkspaceState>)
        return (app.workspace);
    else if constexpr (std::is_same_v<P, PanelState>)
        return (app.panels);
    else if constexpr (std::is_same_v<P, ModalState>)
        return (app.modal);
    else if constexpr (std::is_same_v<P, Config>)
        return (app.config);
    else if constexpr (std::is_same_v<P, AppServices>)
        return (app.services);
    else if constexpr (std::is_same_v<P, Screen>)
        return (app.screen);
    else if constexpr (std::is_same_v<P, Effects>)
        return (fx);
    else if constexpr (std::is_same_v<P, CommandCall>)
        return (call);
    else if constexpr (std::is_same_v<P, ShellContext>)
        return (shell);
    else if constexpr (std::is_same_v<P, EditContext>)
        return (*edit);
    else
        static_assert(sizeof(P) == 0, "a command body takes a part run_body does not hand out");
}

template <auto Body>
void run_body(App& app, Effects& fx, const CommandCall& call) {
    ShellContext shell{app.tabs, app.workspace, app.modal, app.config, app.services, fx};
    [&]<class... Params>(void (*)(Params...)) {
        constexpr bool on_document =
            (std::is_same_v<std::remove_cvref_t<Params>, EditContext> || ...);
        std::optional<EditContext> edit;
        if constexpr (on_document) {
            Document* doc = call.document ? find_document(app.tabs, *call.document) : nullptr;
            if (doc == nullptr) return;
            edit.emplace(EditContext{*doc, fx});
        }
        Body(part<Params>(app, fx, call, shell, edit ? &*edit : nullptr)...);
    }(Body);
}

using CommandBody = void (*)(App&, Effects&, const CommandCall&);

struct CommandRow {
    CommandKind kind;
    Availability availability;
    CommandBody run;
};

using K = CommandKind;
using A = Availability;

constexpr size_t kKindCount = static_cast<size_t>(K::Quit) + 1;

constexpr std::array<CommandRow, kKindCount> kRows{{
    {K::OpenFolder, A::Always, run_body<cmd_open_folder>},
    {K::OpenFile, A::Always, run_body<cmd_open_file>},
    {K::Save, A::Always, run_body<cmd_save>},
    {K::SaveAs, A::Always, run_body<cmd_save_as>},
    {K::Reload, A::DiskVersion, run_body<cmd_reload>},
    {K::New, A::Always, run_body<cmd_new>},
    {K::CloseTab, A::Always, run_body<cmd_close_tab>},
    {K::Reopen, A::ClosedTabs, run_body<cmd_reopen>},
    {K::NextTab, A::Always, run_body<cmd_next_tab>},
    {K::PreviousTab, A::Always, run_body<cmd_previous_tab>},
    {K::Undo, A::Always, run_body<cmd_undo>},
    {K::Redo, A::Always, run_body<cmd_redo>},
    {K::SelectAll, A::Always, run_body<cmd_select_all>},
    {K::Copy, A::Selection, run_body<cmd_copy>},
    {K::Cut, A::Selection, run_body<cmd_cut>},
    {K::Paste, A::Always, run_body<cmd_paste>},
    {K::Bold, A::Always, run_body<cmd_bold>},
    {K::Italic, A::Always, run_body<cmd_italic>},
    {K::Strike, A::Always, run_body<cmd_strike>},
    {K::Heading, A::Always, run_body<cmd_heading>},
    {K::Bullet, A::Always, run_body<cmd_bullet>},
    {K::Numbered, A::Always, run_body<cmd_numbered>},
    {K::InlineCode, A::Always, run_body<cmd_inline_code>},
    {K::CodeBlock, A::Always, run_body<cmd_code_block>},
    {K::Link, A::Always, run_body<cmd_link>},
    {K::Indent, A::Always, run_body<cmd_indent>},
    {K::Outdent, A::Always, run_body<cmd_outdent>},
    {K::Palette, A::Always, run_body<cmd_palette>},
    {K::QuickOpen, A::Always, run_body<cmd_quick_open>},
    {K::JumpHeading, A::Always, run_body<cmd_jump_heading>},
    {K::GotoLine, A::Document, run_body<cmd_goto_line>},
    {K::WordCount, A::Document, run_body<cmd_word_count>},
    {K::ExportHtml, A::Document, run_body<cmd_export_html>},
    {K::Find, A::Always, run_body<cmd_find>},
    {K::Replace, A::Always, run_body<cmd_replace>},
    {K::FolderSearch, A::Always, run_body<cmd_folder_search>},
    {K::SplitRight, A::Always, run_body<cmd_split_right>},
    {K::SplitDown, A::Always, run_body<cmd_split_down>},
    {K::CloseSplit, A::Always, run_body<cmd_close_split>},
    {K::Recent, A::Always, run_body<cmd_recent>},
    {K::ToggleTree, A::Always, run_body<cmd_toggle_tree>},
    {K::ToggleOutline, A::Always, run_body<cmd_toggle_outline>},
    {K::ToggleMarkers, A::Always, run_body<cmd_toggle_markers>},
    {K::Focus, A::Always, run_body<cmd_focus>},
    {K::Settings, A::Always, run_body<cmd_settings>},
    {K::Keymap, A::Always, run_body<cmd_keymap>},
    {K::CreateFile, A::Always, run_body<cmd_create_file>},
    {K::CreateFolder, A::Always, run_body<cmd_create_folder>},
    {K::RenameFile, A::TargetPath, run_body<cmd_rename_file>},
    {K::DeleteFile, A::TargetPath, run_body<cmd_delete_file>},
    {K::Quit, A::Always, run_body<cmd_quit>},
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

bool available(const Tabs& tabs, const WorkspaceState& workspace, Availability rule) {
    const Document* doc = active_document(tabs);
    switch (rule) {
        case A::Always:
            return true;
        case A::DiskVersion:
            return doc != nullptr && doc->disk_version.has_value();
        case A::ClosedTabs:
            return !tabs.closed_tabs.empty();
        case A::Selection:
            return doc != nullptr && doc->buffer.cursor != doc->buffer.anchor;
        case A::Document:
            return doc != nullptr;
        case A::TargetPath:
            return current_document_path(tabs, workspace).has_value();
    }
    return false;
}

}  // namespace

void run_command(App& app, CommandKind kind, uint8_t level) {
    settle_typed_views(app);
    Effects fx;
    fx.session = true;
    CommandCall call{active_document_id(app.tabs), level};
    if (const CommandRow* row = row_of(kind)) row->run(app, fx, call);
    fx.title = fx.redraw = true;
    finish_effects(app, fx);
}

void finish_effects(App& app, Effects& fx) {
    apply_effects(app, fx);
    const std::optional<SessionSave> session = std::exchange(fx.session_write, std::nullopt);
    const std::vector<CommandRef> commands = std::exchange(fx.commands, {});
    if (session) save_session(app, *session);
    for (const CommandRef& command : commands) run_command(app, command.kind, command.level);
}

bool command_enabled(const Tabs& tabs, const WorkspaceState& workspace, CommandKind kind) {
    const CommandRow* row = row_of(kind);
    return row != nullptr && available(tabs, workspace, row->availability);
}

}  // namespace tsry
