// IME input: the composition under way and committed text.
#include "core/editing/editing.h"
#include "ui/documents/document_edited.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/window_events.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/text_field.h"
#include "ui/state/app.h"
#include "ui/state/ime_target.h"
#include "ui/state/window_services.h"

namespace tsry {

void on_ime_preedit(App& app, std::string text) {
    app.input.ime_preedit = std::move(text);
    request_redraw(app);
}

void on_ime_commit(App& app, const std::string& text) {
    app.input.ime_preedit.clear();
    switch (ime_target(app.modal)) {
        case ImeTarget::Field:
            text_field_insert(*app.modal.overlay, text);
            refresh_overlay(app);
            break;
        case ImeTarget::Document:
            if (Document* doc = active_document(app)) {
                insert_text(doc->buffer, std::string_view(text));
                clear_goal_x(doc->view);
                document_edited(app, doc->id);
            }
            break;
        case ImeTarget::Nowhere:
            break;
    }
    request_redraw(app);
}

}  // namespace tsry
