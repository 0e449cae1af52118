// The unsaved-changes dialogs: "Don't save" runs the step at once, "Save"
// saves first and runs it once every document it depends on is clean.
#include "ui/overlay/unsaved_dialogs.h"

#include <vector>

#include "base/overloaded.h"
#include "ui/documents/documents.h"
#include "ui/documents/save.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/window_services.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

// The documents the step waits for: the one closing, or every dirty one.
bool depends_on(const OverlayKind& step, const Document& d) {
    if (const auto* close = std::get_if<ov::UnsavedClose>(&step)) return close->document_id == d.id;
    return true;
}

// Saves the documents of the step that have a file and are not being saved:
// the first "Save" and again when a save ended with the text still dirty
// (a save already running when the answer came wrote an older text).
void save_named(App& app, const OverlayKind& step) {
    std::vector<DocumentId> ids;
    for (const auto& [id, d] : app.documents)
        if (depends_on(step, d) && document_dirty(d) && d.path && !is_saving(d)) ids.push_back(id);
    for (DocumentId id : ids) save_document(app, id, SaveMode::Save);
}

bool step_waits(const App& app, const OverlayKind& step) {
    for (const auto& [id, d] : app.documents)
        if (depends_on(step, d) && document_dirty(d)) return true;
    return false;
}

// The dialog's step, once nothing is left to save or the user said not to.
void run_step(App& app, const OverlayKind& step) {
    std::visit(
        overloaded{
            [&](const ov::UnsavedClose& close) {
                close_document(app, close.document_id, CloseMode::Discard);
            },
            [&](const ov::UnsavedExit&) { save_session(app, SessionSave::Exit); },
            [&](const ov::UnsavedSwitch& sw) {
                std::string folder = sw.folder;
                reset_documents(app);
                open_workspace(app, std::move(folder));
            },
            // Only the unsaved-changes dialogs have a step.
            [](const one_of<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::GoToLine,
                            ov::HeadingLevel, ov::FindInFile, ov::FindReplace, ov::SearchWorkspace,
                            ov::OpenRecent, ov::SettingsPage, ov::KeyboardShortcuts, ov::ChooseFont,
                            ov::ChangeShortcut, ov::NewNote, ov::NewFolder, ov::RenameEntry,
                            ov::DeleteEntry> auto&) {},
        },
        step);
}

}  // namespace

void answer_unsaved_dialog(App& app, const OverlayKind& kind, UnsavedAnswer answer) {
    const OverlayKind step = clone_overlay_kind(kind);
    if (answer == UnsavedAnswer::Discard) {
        // A "Save" given before is overruled: its saves may still finish,
        // but nothing waits for them any more.
        app.modal.after_save.reset();
        app.modal.overlay.reset();
        run_step(app, step);
        request_redraw(app);
        return;
    }
    app.modal.after_save = clone_overlay_kind(step);
    if (const auto* close = std::get_if<ov::UnsavedClose>(&step)) {
        const Document* d = find_document(app, close->document_id);
        if (d != nullptr && is_untitled(*d)) activate_tab(app, d->id);
        save_document(app, close->document_id, SaveMode::Save);
    } else {
        save_named(app, step);
        ask_next_untitled(app);
    }
    // Nothing may have needed a save (the document went away meanwhile).
    continue_after_save(app);
    request_redraw(app);
}

void ask_next_untitled(App& app) {
    const auto& step = app.modal.after_save;
    if (!step || is_kind<ov::UnsavedClose>(*step)) return;
    // One save dialog at a time: the next one opens when this one closed.
    if (app.modal.file_dialogs > 0) return;
    for (const auto& [id, d] : app.documents) {
        if (!is_untitled(d) || !document_dirty(d) || is_saving(d)) continue;
        activate_tab(app, id);
        save_document(app, id, SaveMode::Save);
        return;
    }
}

void continue_after_save(App& app) {
    if (!app.modal.after_save) return;
    const OverlayKind step = clone_overlay_kind(*app.modal.after_save);
    // The step belongs to its dialog: once the dialog is gone (answered
    // otherwise, closed, replaced) a late save must not run it.
    if (!app.modal.overlay || !overlay_kind_eq(app.modal.overlay->kind, step)) {
        app.modal.after_save.reset();
        return;
    }
    if (step_waits(app, step)) {
        save_named(app, step);
        return;
    }
    app.modal.after_save.reset();
    app.modal.overlay.reset();
    run_step(app, step);
    update_title(app);
    request_redraw(app);
}

}  // namespace tsry
