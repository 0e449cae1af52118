// Applying search rows and the find bar's tie to its text.
#include "ui/overlay/search_results.h"

#include <algorithm>

#include "ui/documents/documents.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

std::optional<uint64_t> row_of_path(const std::vector<OverlayEntry>& items,
                                    const std::string& path) {
    for (size_t i = 0; i < items.size(); ++i)
        if (const auto* open = std::get_if<act::OpenFile>(&items[i].action))
            if (open->path == path) return i;
    return std::nullopt;
}

}  // namespace

bool apply_search_results(ModalState& modal, Tabs& tabs, Effects& fx,
                          std::vector<OverlayEntry> items, uint64_t generation) {
    if (!modal.overlay || modal.overlay->search_generation != generation) return false;
    Overlay& o = *modal.overlay;
    o.items = std::move(items);
    o.searching = false;
    std::optional<uint64_t> kept;
    if (o.keep_path) kept = row_of_path(o.items, *o.keep_path);
    o.keep_path.reset();
    if (kept)
        o.selected = *kept;
    else
        o.selected = o.items.empty() ? 0 : std::min<uint64_t>(o.selected, o.items.size() - 1);
    // A row outside the visible rows is brought back into view, as the
    // arrows would (painting only clamps the top).
    if (o.selected < o.top) o.top = o.selected;
    if (o.visible_rows > 0 && o.selected >= o.top + o.visible_rows)
        o.top = o.selected - o.visible_rows + 1;
    if (!is_find_kind(o.kind) || find_rows_current(modal, tabs)) overlay_preview(modal, tabs, fx);
    fx.redraw = true;
    return true;
}

SearchedText searched_text_now(const Tabs& tabs) {
    const Document* d = active_document(tabs);
    if (d == nullptr) return SearchedText{};
    return SearchedText{d->id, d->buffer.revision, d->buffer.text.len_chars()};
}

bool find_rows_current(const ModalState& modal, const Tabs& tabs) {
    if (!modal.overlay || !is_find_kind(modal.overlay->kind)) return false;
    return modal.overlay->searched == searched_text_now(tabs);
}

bool refresh_find_if_stale(ShellContext& c) {
    if (!c.modal.overlay || !is_find_kind(c.modal.overlay->kind)) return false;
    // Rows that no search produced (generation 0) were not found in any text.
    if (c.modal.overlay->search_generation == 0 || find_rows_current(c.modal, c.tabs)) return false;
    refresh_overlay(c);
    return true;
}

}  // namespace tsry
