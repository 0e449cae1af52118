#include "ui/messages/dialog_handlers.h"

#include "ui/app/app.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"
#include "ui/overlay/search_results.h"
#include "ui/workspace/workspace.h"

namespace tsry {

void handle(App& app, LoopControl&, msg::FileDialogClosed m) {
    if (app.modal.file_dialogs > 0) --app.modal.file_dialogs;
    if (m.error) app.status = "Cannot show the file dialog: " + *m.error;
    if (!m.path) {
        // Cancelled (or never shown): whatever waited for this save is abandoned.
        if (m.kind == FileDialogKind::SaveAs) {
            Document* d = find_document(app, m.document);
            if (d && document_dirty(*d)) d->last_edit = now(app);
        }
        app.modal.after_save.reset();
        return;
    }
    switch (m.kind) {
        case FileDialogKind::ChooseFolder:
            switch_workspace(app, std::move(*m.path));
            break;
        case FileDialogKind::OpenFile:
            open_file_path(app, std::move(*m.path));
            break;
        case FileDialogKind::SaveAs:
            save_as_chosen(app, m.document, *m.path);
            break;
    }
}

// Not handled yet: they come with the searches and replace-all.
// Rows of the open overlay's latest search; stale ones are dropped without
// touching the document (apply_search_results).
void handle(App& app, LoopControl&, msg::SearchResults m) {
    apply_search_results(app, std::move(m.items), m.generation);
}
void handle(App&, LoopControl&, msg::ReplaceAllDone) {}

void handle(App& app, LoopControl&, msg::Status m) {
    app.status = std::move(m.text);
}

}  // namespace tsry
