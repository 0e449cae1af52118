// IME input: the composition under way and committed text.
#include "core/editing/editing.h"
#include "ui/app/app.h"
#include "ui/app/window_services.h"
#include "ui/documents/document_edited.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/window_events.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/text_field.h"

namespace tsry {

void on_ime_preedit(App& app, std::string text) {
    app.input.ime_preedit = std::move(text);
    request_redraw(app);
}

void on_ime_commit(App& app, const std::string& text) {
    app.input.ime_preedit.clear();
    if (app.modal.overlay) {
        Overlay& o = *app.modal.overlay;
        if (o.has_focus && overlay_has_text_field(o.kind)) {
            text_field_insert(o, text);
            refresh_overlay(app);
            request_redraw(app);
            return;
        }
        // Only the find bar leaves the document usable behind it; a dialog
        // or the settings page hides the document the text would replace.
        if (!is_find_kind(o.kind)) {
            request_redraw(app);
            return;
        }
    }
    if (Document* doc = active_document(app)) {
        insert_text(doc->buffer, std::string_view(text));
        clear_goal_x(doc->view);
        document_edited(app, doc->id);
    }
    request_redraw(app);
}

}  // namespace tsry
