// Not built yet: the overlay's record, opening, closing and text field.
#include "ui/app/app.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/text_field.h"

namespace tsry {

// Only kind and query are set; every other field keeps Overlay's default value.
Overlay fresh_overlay(OverlayKind kind, std::string query) {
    Overlay o;
    o.kind = std::move(kind);
    o.query = std::move(query);
    return o;
}
// Compares only which alternative each holds, not its contents: two ChooseFont kinds with
// different keys compare equal.
bool overlay_kind_eq(const OverlayKind& a, const OverlayKind& b) {
    return a.index() == b.index();
}
OverlayKind clone_overlay_kind(const OverlayKind& kind) {
    return kind;
}
OverlayAction clone_overlay_action(const OverlayAction& action) {
    return action;
}
OverlayEntry clone_overlay_entry(const OverlayEntry& entry) {
    return entry;
}
std::string_view overlay_title(const OverlayKind&) {
    return {};
}
std::string_view overlay_placeholder(const OverlayKind&) {
    return {};
}
bool overlay_has_text_field(const OverlayKind&) {
    return false;
}

// Puts a fresh overlay in place without seeding a query, filling rows or requesting a redraw.
void open_overlay(App& app, OverlayKind kind) {
    app.modal.overlay = fresh_overlay(std::move(kind));
}
void close_overlay(App& app) {
    app.modal.overlay.reset();
}
void overlay_move_selection(App&, int32_t) {}
void overlay_preview(App&) {}

// replace_focused chooses the replacement field, otherwise the query field is edited.
std::string& focused_text(Overlay& o) {
    return o.replace_focused ? o.replacement : o.query;
}
void text_field_delete(Overlay&, bool, bool) {}
void text_field_insert(Overlay&, std::string_view) {}
bool text_field_clipboard(App&, FieldClipboardKey) {
    return false;
}

}  // namespace tsry
