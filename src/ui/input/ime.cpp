// IME input: the composition under way and committed text.
#include "core/editing/editing.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/window_events.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/text_field.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/ime_target.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"

namespace tsry {

// Each preedit event replaces the whole composition shown so far rather than appending to it, and
// a redraw is requested so the new composition gets painted.
void on_ime_preedit(InputState& input, Effects& fx, std::string text) {
    input.ime_preedit = std::move(text);
    fx.redraw = true;
}

void on_ime_commit(ShellContext& c, InputState& input, const std::string& text) {
    // The composition is cleared before the commit is routed, because the committed text takes its
    // place; keeping it would paint the finished text next to a stale composition.
    input.ime_preedit.clear();
    switch (ime_target(c.modal)) {
        case ImeTarget::Field:
            text_field_insert(*c.modal.overlay, text);
            refresh_overlay(c);
            break;
        case ImeTarget::Document:
            if (Document* doc = active_document(c.tabs)) {
                insert_text(doc->buffer, std::string_view(text));
                // Resetting the goal column makes the next vertical move start from the cursor's
                // new column after the insert.
                clear_goal_x(doc->view);
                document_edited(c.fx, doc->id);
            }
            break;
        case ImeTarget::Nowhere:
            break;
    }
    c.fx.redraw = true;
}

}  // namespace tsry
