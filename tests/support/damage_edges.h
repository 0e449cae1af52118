// Whether a rectangle sent to the window as damage is the tight box of the
// pixels that changed in it: each of its four edges holds a changed pixel.
#pragma once

#include <cstdint>

namespace tsry {

template <class Changed>
bool every_edge_changed(Changed changed, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    bool top = false, bottom = false, left = false, right = false;
    for (uint32_t i = 0; i < w; ++i) {
        top = top || changed(x0 + i, y0);
        bottom = bottom || changed(x0 + i, y0 + h - 1);
    }
    for (uint32_t i = 0; i < h; ++i) {
        left = left || changed(x0, y0 + i);
        right = right || changed(x0 + w - 1, y0 + i);
    }
    return top && bottom && left && right;
}

}  // namespace tsry
