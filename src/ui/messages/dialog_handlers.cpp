#include "ui/messages/dialog_handlers.h"

#include <algorithm>

#include "ui/documents/document_edited.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/replace.h"
#include "ui/overlay/search_results.h"
#include "ui/overlay/unsaved_dialogs.h"
#include "ui/state/app.h"
#include "ui/state/set_message.h"
#include "ui/state/window_services.h"
#include "ui/workspace/save_as.h"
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
            // "Save all" names its untitled notes one dialog at a time.
            ask_next_untitled(app);
            break;
    }
}

void handle(App& app, LoopControl&, msg::SearchResults m) {
    // After a replace, the rows of its search select the first match after
    // the inserted text (its index is not the old row's any more).
    if (app.modal.overlay && app.modal.overlay->search_generation == m.generation) {
        Overlay& o = *app.modal.overlay;
        if (auto from = std::exchange(o.select_from, std::nullopt);
            from && from->generation == m.generation) {
            o.selected = first_match_from(m.items, from->from);
        }
    }
    // Previews only rows it applied, and only in the text they were found in.
    apply_search_results(app, std::move(m.items), m.generation);
}

void handle(App& app, LoopControl&, msg::ReplaceAllDone m) {
    Document* d = find_document(app, m.document);
    if (!d) return;
    d->replacing_all = false;
    TextBuffer& buf = d->buffer;
    if (buf.revision != m.revision || d->load_generation != m.load_generation) {
        app.status = "The document changed during replace-all. Please run it again.";
        request_redraw(app);
        return;
    }
    if (!m.text) {
        if (app.status == kReplacingAll) app.status.clear();
        set_message(app, "No matches to replace.");
        request_redraw(app);
        return;
    }
    // One undo step, the caret where the replacement leaves it: at the end
    // of the new text.
    buffer_replace(buf, 0, buf.text.len_chars(), *m.text);
    document_edited(app, m.document);
    if (app.modal.overlay && is_find_kind(app.modal.overlay->kind)) refresh_overlay(app);
}

void handle(App& app, LoopControl&, msg::Status m) {
    app.status = std::move(m.text);
}

}  // namespace tsry
