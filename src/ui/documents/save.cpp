// Saving documents and the file dialogs.
#include "ui/documents/save.h"

#include "ui/documents/documents.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/tasks/dialog_tasks.h"
#include "ui/tasks/document_tasks.h"

namespace tsry {

void save_document(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                   DocumentId id, SaveMode mode) {
    Document* d = find_document(tabs, id);
    if (!d || is_saving(*d)) return;
    if (!has_whole_text(*d)) {
        set_status(fx, "Saving is disabled until the complete UTF-8 file has loaded.");
        return;
    }
    if (mode == SaveMode::SaveAs || !d->path) {
        d->last_edit.reset();
        run_file_dialog(modal, services, FileDialogKind::SaveAs, id);
        return;
    }
    start_save(*d, services);
}

void start_save(Document& d, const AppServices& services) {
    if (!d.storage || !d.path) return;
    std::optional<Rope> expected;
    // A held disk version means the user chose to keep the edits: write anyway.
    if (d.disk_text_known && !d.disk_version) expected = d.buffer.saved_text;
    d.file_state = FileState::Saving;
    d.last_edit.reset();
    SaveJob job{services.proxy,      *d.path, d.storage,         d.buffer.text,
                std::move(expected), d.id,    d.load_generation, d.buffer.revision};
    spawn(services, [job = std::move(job)] { save_document_thread(job); });
}

void run_file_dialog(ModalState& modal, const AppServices& services, FileDialogKind kind,
                     DocumentId document) {
    // Linux dialogs are separate processes: the window has no owner to
    // disable, so it ignores its input itself until the answer comes.
    ++modal.file_dialogs;
    FileDialogJob job{kind, document, services.proxy, services.file_dialog};
    spawn(services, [job = std::move(job)] { file_dialog_thread(job); });
}

}  // namespace tsry
