#include "ui/overlay/overlay_state.h"

#include <algorithm>

#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

// Longest selection that seeds the find field; longer ones are not what
// anyone means to search for.
constexpr uint64_t kSeedLimit = 119;

// The active document's selection when it is short and on one line, else "".
std::string find_seed(const Tabs& tabs) {
    const Document* d = active_document(tabs);
    if (d == nullptr) return {};
    const Rope& text = d->buffer.text;
    const uint64_t len = text.len_chars();
    const uint64_t a = std::min<uint64_t>(d->buffer.anchor, len);
    const uint64_t c = std::min<uint64_t>(d->buffer.cursor, len);
    const uint64_t from = std::min(a, c);
    const uint64_t to = std::max(a, c);
    if (from == to || to - from > kSeedLimit) return {};
    std::string selected = text.slice_string(from, to);
    if (selected.find_first_of("\r\n") != std::string::npos) return {};
    return selected;
}

}  // namespace

void open_overlay(ShellContext& c, OverlayKind kind) {
    std::optional<Overlay> old = std::exchange(c.modal.overlay, std::nullopt);
    Overlay next = fresh_overlay(std::move(kind));
    if (old && is_find_kind(old->kind) && is_find_kind(next.kind)) {
        // Switching between find and find-and-replace keeps what was typed.
        next.query = std::move(old->query);
        next.replacement = std::move(old->replacement);
        next.match_case = old->match_case;
    } else if (is_find_kind(next.kind)) {
        next.query = find_seed(c.tabs);
    }
    next.select_all = !next.query.empty();
    c.modal.overlay = std::move(next);
    refresh_overlay(c);
    c.fx.redraw = true;
}

void close_overlay(ModalState& modal, Effects& fx) {
    modal.overlay.reset();
    // Escape or Cancel abandons the step that was waiting for saves.
    modal.after_save.reset();
    set_status(fx, std::string());
    fx.redraw = true;
}

void overlay_move_selection(ModalState& modal, Tabs& tabs, Effects& fx, int32_t delta) {
    if (!modal.overlay) return;
    Overlay& o = *modal.overlay;
    const auto n = static_cast<int64_t>(std::min<size_t>(o.items.size(), INT32_MAX));
    if (n > 0) {
        // 64-bit so that a huge delta cannot overflow; the result is the
        // same wrap-around.
        int64_t s = (static_cast<int64_t>(o.selected % static_cast<uint64_t>(n)) + delta) % n;
        if (s < 0) s += n;
        o.selected = static_cast<uint64_t>(s);
        // A list painted with no room still shows the selected row first.
        const uint64_t rows = std::max<uint64_t>(o.visible_rows, 1);
        if (o.selected < o.top)
            o.top = o.selected;
        else if (o.selected >= o.top + rows)
            o.top = o.selected - rows + 1;
    }
    overlay_preview(modal, tabs, fx);
}

void overlay_preview(const ModalState& modal, Tabs& tabs, Effects& fx) {
    if (!modal.overlay) return;
    const Overlay& o = *modal.overlay;
    if (!is_find_kind(o.kind) || o.selected >= o.items.size()) return;
    const auto* hit = std::get_if<act::SearchHit>(&o.items[o.selected].action);
    if (hit == nullptr) return;
    Document* d = active_document(tabs);
    if (d == nullptr) return;
    // The text may have shrunk since it was searched: never past its end.
    const uint64_t len = d->buffer.text.len_chars();
    d->buffer.anchor = std::min(hit->start, len);
    d->buffer.cursor = std::min(hit->end, len);
    clear_goal_x(d->view);
    ensure_cursor_visible(d->view, d->buffer);
    fx.redraw = true;
}

}  // namespace tsry
