// File commands: dialogs, saving, reloading from disk, new and closed tabs,
// export and quitting.

#include "core/export/export_html.h"
#include "core/storage/workspace_path.h"
#include "ui/commands/command_families.h"
#include "ui/documents/documents.h"
#include "ui/documents/save.h"
#include "ui/editor/editor_navigation.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/state/effects.h"
#include "ui/state/tabs.h"
#include "ui/workspace/workspace_tabs.h"

namespace tsry {
namespace {

// The open document of a closed tab's file, if any. A tab without a root was
// a workspace file.
Document* open_document_of(Tabs& tabs, const WorkspaceState& workspace, const SessionTab& tab) {
    // Both the path and the root must match; when the closed tab stored no root, the current
    // workspace root stands in for it.
    const std::optional<std::string>& root = tab.root ? tab.root : workspace.workspace_root;
    for (auto& [id, doc] : tabs.documents)
        if (doc.path && same_path(*doc.path, tab.path) && same_root(doc.root, root)) return &doc;
    // Documents without a path never match, so an untitled document is never returned.
    return nullptr;
}

}  // namespace

void cmd_open_folder(ModalState& modal, const AppServices& services) {
    run_file_dialog(modal, services, FileDialogKind::ChooseFolder, DocumentId{});
}

void cmd_open_file(ModalState& modal, const AppServices& services) {
    run_file_dialog(modal, services, FileDialogKind::OpenFile, DocumentId{});
}

void cmd_save(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
              const CommandCall& call) {
    // Nothing happens when the call names no document or the named document is no longer open;
    // save-as and close-tab use the same guard.
    if (call.document && find_document(tabs, *call.document))
        save_document(tabs, modal, services, fx, *call.document, SaveMode::Save);
}

void cmd_save_as(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                 const CommandCall& call) {
    if (call.document && find_document(tabs, *call.document))
        save_document(tabs, modal, services, fx, *call.document, SaveMode::SaveAs);
}

void cmd_reload(EditContext& e, const AppServices& services) {
    Document* doc = &e.doc;
    // The text last read from disk is consumed, so reloading again does nothing until disk_version
    // is set anew.
    if (!doc->disk_version) return;
    Rope disk = std::move(*doc->disk_version);
    doc->disk_version.reset();
    doc->load_generation += 1;
    uint64_t cursor = doc->buffer.cursor;
    // The fresh buffer takes its revision base from the old one, and the old buffer is passed to
    // drop_later instead of being destroyed here.
    TextBuffer old = std::exchange(doc->buffer, new_buffer(disk, next_revision_base(doc->buffer)));
    drop_later(services, std::move(old));
    uint64_t len = doc->buffer.text.len_chars();
    // The caret keeps its character offset, clamped to the new length with the selection
    // collapsed: a caret at 500 in a 300-character reload lands at 300.
    doc->buffer.cursor = doc->buffer.anchor = std::min(cursor, len);
    view_text_replaced(doc->view, doc->buffer.text);
    // No document_edited call follows: last_edit is cleared and analysis is requested over the
    // whole text.
    doc->last_edit.reset();
    request_analysis(e.fx, doc->id, AnalysisRange::WholeText);
}

void cmd_new(Tabs& tabs, Effects& fx) {
    new_document(tabs, fx, tabs.active_pane);
}

void cmd_close_tab(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                   const CommandCall& call) {
    if (call.document && find_document(tabs, *call.document))
        close_document(tabs, modal, services, fx, *call.document, CloseMode::Ask);
}

void cmd_reopen(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                Effects& fx) {
    // Closed tabs are a stack, so the most recently closed one comes back first.
    if (tabs.closed_tabs.empty()) return;
    SessionTab tab = std::move(tabs.closed_tabs.back());
    tabs.closed_tabs.pop_back();
    // Its folder may lie inside the workspace now: then it is a workspace tab.
    adopt_workspace_root(workspace, tab);

    // The file may have been opened again since its tab closed; a second
    // document on it would autosave over the first one's edits.
    if (Document* open = open_document_of(tabs, workspace, tab)) {
        DocumentId id = open->id;
        // While the document loads, the stored cursor waits in pending_cursor; otherwise it is
        // clamped to the text, so 120 in an 80-character text becomes 80.
        if (is_loading(*open)) {
            open->pending_cursor = tab.cursor;
        } else {
            uint64_t len = open->buffer.text.len_chars();
            open->buffer.cursor = open->buffer.anchor = std::min(tab.cursor, len);
            clear_goal_x(open->view);
            ensure_cursor_visible(open->view, open->buffer);
        }
        activate_tab(tabs, id);
        return;
    }

    // The tab is wrapped as a one-pane session layout for restore_split, and the rebuilt tabs are
    // appended to the active pane.
    SessionSplit stored{SessionPane{{std::move(tab)}, 0}};
    SplitTree rebuilt = restore_split(tabs, workspace, services, fx, std::move(stored));
    const auto* built = std::get_if<SplitPane>(&rebuilt.node);
    SplitPane* pane = find_pane(tabs.split_tree, tabs.active_pane);
    // Nothing is added when the rebuild yields no single pane, the active pane cannot be found or
    // no tab was restored.
    if (built == nullptr || pane == nullptr || built->tabs.empty()) return;
    pane->tabs.insert(pane->tabs.end(), built->tabs.begin(), built->tabs.end());
    pane->active = pane->tabs.size() - 1;
}

void cmd_export_html(EditContext& e, const AppServices& services) {
    const Document& doc = e.doc;
    // Export needs the whole text and a saved file, and each missing condition gets its own status
    // message.
    if (!has_whole_text(doc)) {
        set_status(e.fx, "Wait for the whole file to load, then export it.");
        return;
    }
    if (!doc.storage || !doc.path) {
        set_status(e.fx, "Save the file first, then export it.");
        return;
    }
    auto target = export_target_path(*doc.path);
    if (!target) {
        set_status(e.fx, "Cannot export: " + target.error());
        return;
    }
    ExportJob job{doc.buffer.text, doc.storage, *target, *doc.path};
    // The job moves into the spawned task, which posts its status messages through its own copy of
    // the proxy.
    spawn(services, [job = std::move(job), proxy = services.proxy] {
        export_html_thread(job, [&proxy](msg::Status m) { proxy.post(std::move(m)); });
    });
}

void cmd_quit(const Tabs& tabs, ModalState& modal, Effects& fx) {
    // Any unsaved document turns quitting into the unsaved-changes overlay; only with none is the
    // exit session written.
    if (any_dirty(tabs)) {
        modal.overlay = fresh_overlay(ov::UnsavedExit{});
        fx.redraw = true;
        return;
    }
    write_session(fx, SessionSave::Exit);
}

}  // namespace tsry
