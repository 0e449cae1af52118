// Rectangle arithmetic for the pane painters: a pane's controls are kept
// inside the pane, so that nothing of one pane is drawn over, or clicked
// through to, its neighbour.
#pragma once

#include <algorithm>
#include <cstdint>

#include "render/canvas/framebuffer.h"
#include "render/canvas/rect.h"
#include "render/canvas/saturate.h"

namespace tsry {

// The overlap of two rectangles; empty (w or h 0) when they do not meet.
inline Rect intersect(Rect a, Rect b) {
    int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
    int64_t x1 = std::min(rect_right(a), rect_right(b));
    int64_t y1 = std::min(rect_bottom(a), rect_bottom(b));
    if (x1 <= x0 || y1 <= y0) return Rect{clamp_coord(x0), clamp_coord(y0), 0, 0};
    return Rect{clamp_coord(x0), clamp_coord(y0), clamp_len(x1 - x0), clamp_len(y1 - y0)};
}

inline bool is_empty(Rect r) {
    return r.w == 0 || r.h == 0;
}

// Whether inner lies wholly inside outer (an empty inner never does).
inline bool lies_inside(Rect outer, Rect inner) {
    return !is_empty(inner) && inner.x >= outer.x && inner.y >= outer.y &&
           rect_right(inner) <= rect_right(outer) && rect_bottom(inner) <= rect_bottom(outer);
}

// fill_rect of the part of r inside clip.
inline void fill_within(Framebuffer& fb, Rect r, Rect clip, uint32_t colour) {
    Rect part = intersect(r, clip);
    if (!is_empty(part)) fill_rect(fb, part, colour);
}

}  // namespace tsry
