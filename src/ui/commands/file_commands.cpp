// File commands: dialogs, saving, reloading from disk, new and closed tabs,
// export and quitting.
#include <filesystem>

#include "core/export/export_html.h"
#include "core/storage/workspace_path.h"
#include "ui/commands/command_families.h"
#include "ui/commands/commands.h"
#include "ui/documents/analysis.h"
#include "ui/documents/documents.h"
#include "ui/documents/save.h"
#include "ui/editor/editor_navigation.h"
#include "ui/overlay/overlay_state.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/workspace/workspace_tabs.h"

namespace tsry {
namespace {

// The open document of a closed tab's file, if any. A tab without a root was
// a workspace file.
Document* open_document_of(App& app, const SessionTab& tab) {
    std::optional<std::string> root =
        tab.root ? std::optional<std::string>(tab.root->string()) : app.workspace.workspace_root;
    for (auto& [id, doc] : app.documents)
        if (doc.path && same_path(*doc.path, tab.path.string()) && same_root(doc.root, root))
            return &doc;
    return nullptr;
}

}  // namespace

void cmd_open_folder(App& app, const CommandCall&) {
    run_file_dialog(app, FileDialogKind::ChooseFolder, DocumentId{});
}

void cmd_open_file(App& app, const CommandCall&) {
    run_file_dialog(app, FileDialogKind::OpenFile, DocumentId{});
}

void cmd_save(App& app, const CommandCall& call) {
    if (call.document && find_document(app, *call.document))
        save_document(app, *call.document, SaveMode::Save);
}

void cmd_save_as(App& app, const CommandCall& call) {
    if (call.document && find_document(app, *call.document))
        save_document(app, *call.document, SaveMode::SaveAs);
}

void cmd_reload(App& app, const CommandCall& call) {
    Document* doc = call_document(app, call);
    if (doc == nullptr || !doc->disk_version) return;
    Rope disk = std::move(*doc->disk_version);
    doc->disk_version.reset();
    doc->load_generation += 1;
    uint64_t cursor = doc->buffer.cursor;
    TextBuffer old = std::exchange(doc->buffer, new_buffer(disk, next_revision_base(doc->buffer)));
    drop_later(app, std::move(old));
    uint64_t len = doc->buffer.text.len_chars();
    doc->buffer.cursor = doc->buffer.anchor = std::min(cursor, len);
    view_text_replaced(doc->view, doc->buffer.text);
    doc->last_edit.reset();
    request_analysis(app, doc->id, AnalysisRange::WholeText);
}

void cmd_new(App& app, const CommandCall&) {
    new_document(app, app.active_pane);
}

void cmd_close_tab(App& app, const CommandCall& call) {
    if (call.document && find_document(app, *call.document))
        close_document(app, *call.document, CloseMode::Ask);
}

void cmd_reopen(App& app, const CommandCall&) {
    if (app.closed_tabs.empty()) return;
    SessionTab tab = std::move(app.closed_tabs.back());
    app.closed_tabs.pop_back();
    // Its folder may lie inside the workspace now: then it is a workspace tab.
    adopt_workspace_root(app, tab);

    // The file may have been opened again since its tab closed; a second
    // document on it would autosave over the first one's edits.
    if (Document* open = open_document_of(app, tab)) {
        DocumentId id = open->id;
        if (is_loading(*open)) {
            open->pending_cursor = tab.cursor;
        } else {
            uint64_t len = open->buffer.text.len_chars();
            open->buffer.cursor = open->buffer.anchor = std::min(tab.cursor, len);
            clear_goal_x(open->view);
            ensure_cursor_visible(open->view, open->buffer);
        }
        activate_tab(app, id);
        return;
    }

    SessionSplit stored{SessionPane{{std::move(tab)}, 0}};
    SplitTree rebuilt = restore_split(app, std::move(stored));
    const auto* built = std::get_if<SplitPane>(&rebuilt.node);
    SplitPane* pane = find_pane(app.split_tree, app.active_pane);
    if (built == nullptr || pane == nullptr || built->tabs.empty()) return;
    pane->tabs.insert(pane->tabs.end(), built->tabs.begin(), built->tabs.end());
    pane->active = pane->tabs.size() - 1;
}

void cmd_export_html(App& app, const CommandCall& call) {
    Document* doc = call_document(app, call);
    if (doc == nullptr) return;
    if (!has_whole_text(*doc)) {
        app.status = "Wait for the whole file to load, then export it.";
        return;
    }
    if (!doc->storage || !doc->path) {
        app.status = "Save the file first, then export it.";
        return;
    }
    auto target = export_target_path(std::filesystem::path(*doc->path));
    if (!target) {
        app.status = "Cannot export: " + target.error();
        return;
    }
    ExportJob job{doc->buffer.text, doc->storage, *target, std::filesystem::path(*doc->path)};
    spawn(app, [job = std::move(job), proxy = app.proxy] {
        export_html_thread(job, [&proxy](msg::Status m) { proxy.post(std::move(m)); });
    });
}

void cmd_quit(App& app, const CommandCall&) {
    for (const auto& [id, doc] : app.documents) {
        if (document_dirty(doc)) {
            open_overlay(app, ov::UnsavedExit{});
            return;
        }
    }
    save_session(app, SessionSave::Exit);
}

}  // namespace tsry
