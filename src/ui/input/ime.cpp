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

ImeTarget ime_target(const App& app) {
    if (!app.modal.overlay) return ImeTarget::Document;
    const Overlay& o = *app.modal.overlay;
    if (o.has_focus && overlay_has_text_field(o.kind)) return ImeTarget::Field;
    return is_find_kind(o.kind) ? ImeTarget::Document : ImeTarget::Nowhere;
}

void on_ime_commit(App& app, const std::string& text) {
    app.input.ime_preedit.clear();
    switch (ime_target(app)) {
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
