// Rect: a pixel rectangle on the canvas. Edges are computed in 64-bit so that
// a saturated width or height next to a large position cannot overflow.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tsry {

struct Rect {
    int32_t x = 0;   // left edge in canvas pixels; may be negative
    int32_t y = 0;   // top edge in canvas pixels; may be negative
    uint32_t w = 0;  // width in pixels
    uint32_t h = 0;  // height in pixels

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Exclusive right edge, x + w.
inline int64_t rect_right(const Rect& r) {
    return int64_t{r.x} + int64_t{r.w};
}
// Exclusive bottom edge, y + h.
inline int64_t rect_bottom(const Rect& r) {
    return int64_t{r.y} + int64_t{r.h};
}

// Half-open containment of a window point: x <= px < x + w, y <= py < y + h.
inline bool rect_contains(const Rect& r, double px, double py) {
    return static_cast<double>(r.x) <= px && px < static_cast<double>(rect_right(r)) &&
           static_cast<double>(r.y) <= py && py < static_cast<double>(rect_bottom(r));
}

// A rectangle clamped to a width × height area, as half-open pixel bounds.
struct PixelSpan {
    uint32_t x0 = 0;  // first column
    uint32_t y0 = 0;  // first row
    uint32_t x1 = 0;  // one past the last column
    uint32_t y1 = 0;  // one past the last row

    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Clamps each edge into 0..width and 0..height; the result may be empty.
inline PixelSpan clip_to(const Rect& r, uint32_t width, uint32_t height) {
    auto clamp = [](int64_t v, uint32_t hi) {
        return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, int64_t{hi}));
    };
    return PixelSpan{clamp(r.x, width), clamp(r.y, height), clamp(rect_right(r), width),
                     clamp(rect_bottom(r), height)};
}

}  // namespace tsry
