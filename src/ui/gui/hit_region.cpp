// Hit-region list rules, the topmost-first hit test and the hover rule.
#include "ui/gui/hit_region.h"

#include <utility>

namespace tsry {

// Empties only the regions, pane rectangles and caret; splitters, panel rectangles, popup_painting
// and hovered_region keep last frame's values until the painter sets them.
void begin_frame_hits(FrameHits& hits) {
    hits.hit_regions.clear();
    hits.pane_rects.clear();
    hits.field_caret.reset();
}

void push_region(std::vector<HitRegion>& regions, Rect rect, HitAction action) {
    regions.push_back(HitRegion{rect, std::move(action)});
}

const HitRegion* region_at(const std::vector<HitRegion>& regions, double x, double y) {
    // Searches from the back because later pushes lie on top, so the first hit is the topmost
    // region.
    for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
        // The pointer refers into regions and is valid only until the vector next changes.
        if (rect_contains(it->rect, x, y)) return &*it;
    }
    return nullptr;
}

bool hover_allowed(const HoverState& state) {
    // While a popup layer paints, hover shows even if a menu or overlay is open.
    if (state.popup_painting) return true;
    return !state.menu_open && (!state.overlay_open || state.find_bar);
}

bool shows_hover(const HoverState& state, Rect rect,
                 std::optional<std::pair<double, double>> pointer) {
    // The pointer is tested first, so an absent pointer is never dereferenced.
    return pointer && rect_contains(rect, pointer->first, pointer->second) && hover_allowed(state);
}

}  // namespace tsry
