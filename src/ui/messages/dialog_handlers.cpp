#include "ui/messages/dialog_handlers.h"

#include <algorithm>

#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/replace.h"
#include "ui/overlay/search_results.h"
#include "ui/overlay/unsaved_dialogs.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/set_message.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/workspace/save_as.h"
#include "ui/workspace/workspace.h"

namespace tsry {

void handle(ShellContext& c, msg::FileDialogClosed m) {
    if (c.modal.file_dialogs > 0) --c.modal.file_dialogs;
    if (m.error) set_status(c.fx, "Cannot show the file dialog: " + *m.error);
    if (!m.path) {
        // Cancelled (or never shown): whatever waited for this save is abandoned.
        if (m.kind == FileDialogKind::SaveAs) {
            Document* d = find_document(c.tabs, m.document);
            if (d && document_dirty(*d)) d->last_edit = now(c.services);
        }
        c.modal.after_save.reset();
        return;
    }
    switch (m.kind) {
        case FileDialogKind::ChooseFolder:
            switch_workspace(c, std::move(*m.path));
            break;
        case FileDialogKind::OpenFile:
            open_file_path(c.tabs, c.workspace, c.services, c.fx, std::move(*m.path));
            break;
        case FileDialogKind::SaveAs:
            save_as_chosen(c, m.document, *m.path);
            // "Save all" names its untitled notes one dialog at a time.
            ask_next_untitled(c.tabs, c.modal, c.services, c.fx);
            break;
    }
}

void handle(ShellContext& c, msg::SearchResults m) {
    // After a replace, the rows of its search select the first match after
    // the inserted text (its index is not the old row's any more).
    if (c.modal.overlay && c.modal.overlay->search_generation == m.generation) {
        Overlay& o = *c.modal.overlay;
        if (auto from = std::exchange(o.select_from, std::nullopt);
            from && from->generation == m.generation) {
            o.selected = first_match_from(m.items, from->from);
        }
    }
    // Previews only rows it applied, and only in the text they were found in.
    apply_search_results(c.modal, c.tabs, c.fx, std::move(m.items), m.generation);
}

void handle(ShellContext& c, const std::string& status, msg::ReplaceAllDone m) {
    Document* d = find_document(c.tabs, m.document);
    if (!d) return;
    d->replacing_all = false;
    TextBuffer& buf = d->buffer;
    if (buf.revision != m.revision || d->load_generation != m.load_generation) {
        set_status(c.fx, "The document changed during replace-all. Please run it again.");
        c.fx.redraw = true;
        return;
    }
    if (!m.text) {
        if (status == kReplacingAll) set_status(c.fx, std::string());
        set_message(c.modal, c.fx, "No matches to replace.");
        c.fx.redraw = true;
        return;
    }
    // One undo step, the caret where the replacement leaves it: at the end
    // of the new text.
    buffer_replace(buf, 0, buf.text.len_chars(), *m.text);
    document_edited(c.fx, m.document);
    if (c.modal.overlay && is_find_kind(c.modal.overlay->kind)) refresh_overlay(c);
}

void handle(Effects& fx, msg::Status m) {
    set_status(fx, std::move(m.text));
}

}  // namespace tsry
