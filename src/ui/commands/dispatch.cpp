// The command rows, and run_command, command_enabled and command_checked
// over them.
#include <array>
#include <type_traits>

#include "ui/commands/command_families.h"
#include "ui/commands/command_rows.h"
#include "ui/commands/commands.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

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

using A = Availability;

// A row names its command by id; the kind comes from the command table.
// The row is found by index, not by a pointer tested against null: GCC's
// sanitizer build takes a table element's address compared with null for
// no constant expression, and the checks below must hold in every build.
constexpr CommandRow row(std::string_view id, Availability availability, CommandBody run,
                         CheckMark check_mark = CheckMark::None) {
    size_t i = 0;
    while (i < kCommandTable.size() && kCommandTable[i].id != id) ++i;
    const bool named = i < kCommandTable.size();
    return CommandRow{named ? &kCommandTable[i] : nullptr, availability, run, check_mark, named};
}

// One row per kind of the command table, so a kind added there without its
// row here leaves a row empty, which every_kind_has_a_row refuses, and a row
// added here without its kind is one too many for the array.
constexpr std::array<CommandRow, kCommandKindCount> kRows{{
    row("open_folder", A::Always, run_body<cmd_open_folder>),
    row("open_file", A::Always, run_body<cmd_open_file>),
    row("save", A::Always, run_body<cmd_save>),
    row("save_as", A::Always, run_body<cmd_save_as>),
    row("reload", A::DiskVersion, run_body<cmd_reload>),
    row("new", A::Always, run_body<cmd_new>),
    row("close_tab", A::Always, run_body<cmd_close_tab>),
    row("reopen", A::ClosedTabs, run_body<cmd_reopen>),
    row("next_tab", A::Always, run_body<cmd_next_tab>),
    row("previous_tab", A::Always, run_body<cmd_previous_tab>),
    row("undo", A::Always, run_body<cmd_undo>),
    row("redo", A::Always, run_body<cmd_redo>),
    row("select_all", A::Always, run_body<cmd_select_all>),
    row("copy", A::Selection, run_body<cmd_copy>),
    row("cut", A::Selection, run_body<cmd_cut>),
    row("paste", A::Always, run_body<cmd_paste>),
    row("bold", A::Always, run_body<cmd_bold>),
    row("italic", A::Always, run_body<cmd_italic>),
    row("strike", A::Always, run_body<cmd_strike>),
    row("heading_1", A::Always, run_body<cmd_heading>),  // every level; the call has it
    row("bullet", A::Always, run_body<cmd_bullet>),
    row("numbered", A::Always, run_body<cmd_numbered>),
    row("inline_code", A::Always, run_body<cmd_inline_code>),
    row("code_block", A::Always, run_body<cmd_code_block>),
    row("link", A::Always, run_body<cmd_link>),
    row("indent", A::Always, run_body<cmd_indent>),
    row("outdent", A::Always, run_body<cmd_outdent>),
    row("palette", A::Always, run_body<cmd_palette>),
    row("quick_open", A::Always, run_body<cmd_quick_open>),
    row("jump_heading", A::Always, run_body<cmd_jump_heading>),
    row("goto_line", A::Document, run_body<cmd_goto_line>),
    row("word_count", A::Document, run_body<cmd_word_count>),
    row("export_html", A::Document, run_body<cmd_export_html>),
    row("find", A::Always, run_body<cmd_find>),
    row("replace", A::Always, run_body<cmd_replace>),
    row("folder_search", A::Always, run_body<cmd_folder_search>),
    row("split_right", A::Always, run_body<cmd_split_right>),
    row("split_down", A::Always, run_body<cmd_split_down>),
    row("close_split", A::Always, run_body<cmd_close_split>),
    row("recent", A::Always, run_body<cmd_recent>),
    row("toggle_tree", A::Always, run_body<cmd_toggle_tree>, CheckMark::TreeShown),
    row("toggle_outline", A::Always, run_body<cmd_toggle_outline>, CheckMark::OutlineShown),
    row("toggle_markers", A::Always, run_body<cmd_toggle_markers>, CheckMark::MarkersShown),
    row("focus", A::Always, run_body<cmd_focus>, CheckMark::FullScreen),
    row("settings", A::Always, run_body<cmd_settings>),
    row("keymap", A::Always, run_body<cmd_keymap>),
    row("create_file", A::Always, run_body<cmd_create_file>),
    row("create_folder", A::Always, run_body<cmd_create_folder>),
    row("rename_file", A::TargetPath, run_body<cmd_rename_file>),
    row("delete_file", A::TargetPath, run_body<cmd_delete_file>),
    row("quit", A::Always, run_body<cmd_quit>),
}};

// Every kind of the command table has its row here: a kind added there
// alone leaves its row empty.
constexpr bool every_kind_has_a_row() {
    for (const CommandRow& r : kRows)
        if (!r.named) return false;
    return true;
}
static_assert(every_kind_has_a_row(),
              "a command kind has no row here: add its row, in kind order, named by its id");

// Row i names the command of kind i, so the table can be indexed by the
// kind's value.
constexpr bool rows_follow_kinds() {
    for (size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].named && static_cast<size_t>(kRows[i].kind()) != i) return false;
    return true;
}
static_assert(rows_follow_kinds(), "the rows are in kind order, each named by its id");

// Each state a check mark can show is the mark of one toggle: a mark no row
// carries, or two toggles showing one state, is a row written wrong.
constexpr bool each_mark_on_one_row() {
    for (auto m = size_t{1}; m <= static_cast<size_t>(CheckMark::FullScreen); ++m) {
        size_t rows = 0;
        for (const CommandRow& r : kRows) rows += static_cast<size_t>(r.check_mark) == m ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(each_mark_on_one_row(), "every check mark but None on exactly one row");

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

bool mark_on(const App& app, CheckMark mark) {
    switch (mark) {
        case CheckMark::None:
            return false;
        case CheckMark::TreeShown:
            return app.panels.show_tree;
        case CheckMark::OutlineShown:
            return app.panels.show_outline;
        case CheckMark::MarkersShown:
            return app.config.settings.show_markers;
        case CheckMark::FullScreen:
            return app.screen.window && app.screen.window->is_fullscreen();
    }
    return false;
}

}  // namespace

void run_command(App& app, CommandKind kind, uint8_t level) {
    settle_typed_views(app);
    Effects fx;
    fx.session = true;
    CommandCall call{active_document_id(app.tabs), level};
    if (const CommandRow* row = command_row(kind)) row->run(app, fx, call);
    fx.title = fx.redraw = true;
    finish_effects(app, fx);
}

void finish_effects(App& app, Effects& fx) {
    apply_effects(app, fx);
    const std::optional<SessionSave> session = std::exchange(fx.session_write, std::nullopt);
    const std::vector<CommandRef> commands = std::exchange(fx.commands, {});
    if (session) {
        Effects written;
        save_session(app.session_writes, app.tabs, app.workspace, app.panels, app.screen,
                     app.config, app.services, written, *session);
        apply_effects(app, written);
    }
    for (const CommandRef& command : commands) run_command(app, command.kind, command.level);
}

const CommandRow* command_row(CommandKind kind) {
    auto i = static_cast<size_t>(kind);
    return i < kRows.size() ? &kRows[i] : nullptr;
}

const CommandInfo* command_info_of(CommandRef command) {
    const CommandRow* row = command_row(command.kind);
    if (row == nullptr) return nullptr;
    return command.kind == CommandKind::Heading ? command_info(command.kind, command.level)
                                                : row->info;
}

std::string_view command_label(CommandRef command) {
    const CommandInfo* info = command_info_of(command);
    return info != nullptr ? info->label : std::string_view{};
}

bool command_enabled(const Tabs& tabs, const WorkspaceState& workspace, CommandKind kind) {
    const CommandRow* row = command_row(kind);
    return row != nullptr && available(tabs, workspace, row->availability);
}

bool command_checked(const App& app, CommandKind kind) {
    const CommandRow* row = command_row(kind);
    return row != nullptr && mark_on(app, row->check_mark);
}

}  // namespace tsry
