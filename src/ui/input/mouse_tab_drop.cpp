// A release ends the drag; a dragged tab lands in the tab strip under the
// pointer, at the slot nearest to it, or on a pane's edge, which splits
// that pane with the tab in the new half.
#include <algorithm>
#include <cmath>

#include "base/overloaded.h"
#include "render/canvas/saturate.h"
#include "ui/documents/documents.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/widgets.h"
#include "ui/input/mouse.h"
#include "ui/input/mouse_parts.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

struct NoDrop {};  // outside the tab bar and the edges
struct StripDrop {};
struct EdgeDrop {
    NewPaneSide side = NewPaneSide::Right;
};
using Drop = std::variant<NoDrop, StripDrop, EdgeDrop>;

// Where in pane rectangle R a tab dropped at (x, y) goes: the tab bar, one
// of the four edges (the top edge band lies below the toolbar), or nowhere.
Drop drop_target(Rect R, double x, double y, float s) {
    auto n = [s](double v) { return static_cast<double>(scaled_len(v, s)); };
    const double left = R.x, top = R.y;
    const double right = static_cast<double>(rect_right(R));
    const double bottom = static_cast<double>(rect_bottom(R));
    const double edge = n(kStyle.drop_edge), top_edge = n(kStyle.drop_top_edge);
    if (y < top + n(kStyle.tab_strip_height)) return StripDrop{};
    if (x > right - edge) return EdgeDrop{NewPaneSide::Right};
    if (x < left + edge) return EdgeDrop{NewPaneSide::Left};
    if (y > bottom - edge) return EdgeDrop{NewPaneSide::Below};
    if (top + top_edge < y && y < top + top_edge + edge) return EdgeDrop{NewPaneSide::Above};
    if (y < top + n(kStyle.tab_drop_band)) return StripDrop{};
    return NoDrop{};
}

void remove_tab_at(SplitPane& pane, size_t index) {
    pane.tabs.erase(pane.tabs.begin() + static_cast<ptrdiff_t>(index));
    pane.active = pane.tabs.empty() ? 0 : std::min<uint64_t>(pane.active, pane.tabs.size() - 1);
}

void drop_into_strip(Tabs& tabs, float scale, Effects& fx, const drag::MoveTab& tab,
                     PaneId target_id, Rect R, double x) {
    SplitPane* target = find_pane(tabs.split_tree, target_id);
    if (target == nullptr) return;
    const uint64_t count = target->tabs.size();
    const TabLayout tl = tab_layout(scale, count, target->active, R.w);
    const double slot = std::floor(std::max(0.0, x - R.x) / std::max<uint32_t>(tl.width, 1) + 0.5);
    uint64_t position = std::min<uint64_t>(tl.first + saturating_cast<uint64_t>(slot), count);

    SplitPane* source = find_pane(tabs.split_tree, tab.source_pane);
    const auto from = std::find(source->tabs.begin(), source->tabs.end(), tab.document);
    const auto from_index = static_cast<size_t>(from - source->tabs.begin());
    if (target_id == tab.source_pane && from_index < position) --position;
    remove_tab_at(*source, from_index);

    target = find_pane(tabs.split_tree, target_id);
    position = std::min<uint64_t>(position, target->tabs.size());
    target->tabs.insert(target->tabs.begin() + static_cast<ptrdiff_t>(position), tab.document);
    target->active = position;
    tabs.active_pane = target_id;
    collapse_split(tabs.split_tree);
    fx.title = fx.redraw = true;
}

// The drag still stands: its document exists and its source pane still
// holds its tab. Otherwise something closed them while the tab was moving.
bool tab_still_there(const Tabs& tabs, const drag::MoveTab& tab) {
    if (find_document(tabs, tab.document) == nullptr) return false;
    const SplitPane* source = find_pane(tabs.split_tree, tab.source_pane);
    return source != nullptr && std::ranges::find(source->tabs, tab.document) != source->tabs.end();
}

void drop_tab(Tabs& tabs, const InputState& input, const FrameHits& frame, float scale, Effects& fx,
              const drag::MoveTab& tab) {
    const double x = input.mouse_x, y = input.mouse_y;
    if (!tab_still_there(tabs, tab)) return;
    const PaneRect* under = nullptr;
    for (const PaneRect& p : frame.pane_rects)
        if (rect_contains(p.rect, x, y)) {
            under = &p;
            break;
        }
    if (under == nullptr) return;
    const PaneId target_id = under->pane_id;
    const Rect R = under->rect;
    const Drop drop = drop_target(R, x, y, scale);
    std::visit(
        overloaded{
            [&](const StripDrop&) { drop_into_strip(tabs, scale, fx, tab, target_id, R, x); },
            [&](const EdgeDrop& edge) {
                const SplitPane* source = find_pane(tabs.split_tree, tab.source_pane);
                // A pane's only tab dropped on its own edge would only move it.
                if (target_id == tab.source_pane && source->tabs.size() == 1) return;
                if (find_pane(tabs.split_tree, target_id) == nullptr) return;
                tabs.active_pane = target_id;
                place_tab(tabs, fx, edge.side, ExistingTab{tab.document, tab.source_pane});
            },
            [](const NoDrop&) {},
        },
        drop);
}

}  // namespace

void end_drag(Tabs& tabs, InputState& input, const FrameHits& frame, float scale, Effects& fx) {
    std::optional<Drag> drag = std::exchange(input.drag, std::nullopt);
    if (drag) {
        if (const auto* tab = std::get_if<drag::MoveTab>(&*drag)) {
            const double d =
                std::abs(input.mouse_x - tab->start_x) + std::abs(input.mouse_y - tab->start_y);
            // A click on a tab: the press already selected it.
            if (d < kStyle.tab_drag_threshold) return;
            drop_tab(tabs, input, frame, scale, fx, *tab);
        }
    }
    fx.redraw = true;
}

}  // namespace tsry
