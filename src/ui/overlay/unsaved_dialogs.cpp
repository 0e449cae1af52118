// The unsaved-changes dialogs: "Don't save" runs the step at once, "Save"
// saves first and runs it once every document it depends on is clean.
#include "ui/overlay/unsaved_dialogs.h"

#include <vector>

#include "base/overloaded.h"
#include "ui/documents/documents.h"
#include "ui/documents/save.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

// The documents the step waits for: the one closing, or every dirty one.
bool depends_on(const OverlayKind& step, const Document& d) {
    if (const auto* close = std::get_if<ov::UnsavedClose>(&step)) return close->document_id == d.id;
    return true;
}

// The edits the user chose not to save are no longer due for autosave: if
// the exit then fails (session.toml cannot be written) and the program stays
// open, they stay unsaved until the next edit, rather than being written
// behind the user's back a moment after the answer.
void keep_unsaved(Tabs& tabs) {
    for (auto& [id, d] : tabs.documents) d.last_edit.reset();
}

// Saves the documents of the step that have a file and are not being saved:
// the first "Save" and again when a save ended with the text still dirty
// (a save already running when the answer came wrote an older text).
void save_named(ShellContext& c, const OverlayKind& step) {
    std::vector<DocumentId> ids;
    for (const auto& [id, d] : c.tabs.documents)
        if (depends_on(step, d) && document_dirty(d) && d.path && !is_saving(d)) ids.push_back(id);
    for (DocumentId id : ids) save_document(c.tabs, c.modal, c.services, c.fx, id, SaveMode::Save);
}

bool step_waits(const Tabs& tabs, const OverlayKind& step) {
    for (const auto& [id, d] : tabs.documents)
        if (depends_on(step, d) && document_dirty(d)) return true;
    return false;
}

// The dialog's step, once nothing is left to save or the user said not to.
void run_step(ShellContext& c, const OverlayKind& step) {
    std::visit(
        overloaded{
            [&](const ov::UnsavedClose& close) {
                close_document(c.tabs, c.modal, c.services, c.fx, close.document_id,
                               CloseMode::Discard);
            },
            [&](const ov::UnsavedExit&) { write_session(c.fx, SessionSave::Exit); },
            [&](const ov::UnsavedSwitch& sw) {
                std::string folder = sw.folder;
                reset_documents(c.tabs, c.services, c.fx);
                open_workspace(c.workspace, c.modal, c.services, c.fx, std::move(folder));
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

void answer_unsaved_dialog(ShellContext& c, const OverlayKind& kind, UnsavedAnswer answer) {
    const OverlayKind step = clone_overlay_kind(kind);
    if (answer == UnsavedAnswer::Discard) {
        // A "Save" given before is overruled: its saves may still finish,
        // but nothing waits for them any more.
        c.modal.after_save.reset();
        if (is_kind<ov::UnsavedExit>(step)) keep_unsaved(c.tabs);
        c.modal.overlay.reset();
        run_step(c, step);
        c.fx.redraw = true;
        return;
    }
    c.modal.after_save = clone_overlay_kind(step);
    if (const auto* close = std::get_if<ov::UnsavedClose>(&step)) {
        const Document* d = find_document(c.tabs, close->document_id);
        if (d != nullptr && is_untitled(*d)) activate_tab(c.tabs, d->id);
        save_document(c.tabs, c.modal, c.services, c.fx, close->document_id, SaveMode::Save);
    } else {
        save_named(c, step);
        ask_next_untitled(c.tabs, c.modal, c.services, c.fx);
    }
    // Nothing may have needed a save (the document went away meanwhile).
    continue_after_save(c);
    c.fx.redraw = true;
}

void ask_next_untitled(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx) {
    const auto& step = modal.after_save;
    if (!step || is_kind<ov::UnsavedClose>(*step)) return;
    // One save dialog at a time: the next one opens when this one closed.
    if (modal.file_dialogs > 0) return;
    for (const auto& [id, d] : tabs.documents) {
        if (!is_untitled(d) || !document_dirty(d) || is_saving(d)) continue;
        activate_tab(tabs, id);
        save_document(tabs, modal, services, fx, id, SaveMode::Save);
        return;
    }
}

void continue_after_save(ShellContext& c) {
    if (!c.modal.after_save) return;
    const OverlayKind step = clone_overlay_kind(*c.modal.after_save);
    // The step belongs to its dialog: once the dialog is gone (answered
    // otherwise, closed, replaced) a late save must not run it.
    if (!c.modal.overlay || !overlay_kind_eq(c.modal.overlay->kind, step)) {
        c.modal.after_save.reset();
        return;
    }
    if (step_waits(c.tabs, step)) {
        save_named(c, step);
        return;
    }
    c.modal.after_save.reset();
    c.modal.overlay.reset();
    run_step(c, step);
    c.fx.title = c.fx.redraw = true;
}

}  // namespace tsry
