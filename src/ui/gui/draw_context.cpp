/*
 * Implements the DrawContext helpers. Hover tests and hit regions go to the frame's shared state.
 * The label helpers size and place a box from the frame's scale before drawing interface text into
 * it. Measuring and shortening text go through the measure cache.
 */
#include "ui/gui/draw_context.h"

#include <algorithm>
#include <cmath>

namespace tsry {

bool hovered(const DrawContext& c, Rect rect) {
    HoverState state{c.frame.popup_painting, c.menu_open, c.overlay_open, c.find_bar};
    return shows_hover(state, rect, c.pointer);
}

void push(DrawContext& c, Rect rect, HitAction action) {
    push_region(c.frame.hit_regions, rect, std::move(action));
}

uint32_t label_box_height(const DrawContext& c, float size) {
    // This is computed in double and then rounded up: size 13 at scale 1.5 gives 29.25, which
    // makes a 30-pixel box.
    return extent_from_float(1.5 * static_cast<double>(size) * c.scale);
}

int32_t label_top_in_band(const DrawContext& c, int32_t band_top, int64_t band_height, float size) {
    // The 64-bit arithmetic cannot overflow. A band shorter than the box gives a negative half
    // that is truncated: a band of 25 and a box of 30 put the top 2 pixels above the band.
    int64_t top = int64_t{band_top} + (band_height - int64_t{label_box_height(c, size)}) / 2;
    return static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
}

void draw_label(DrawContext& c, std::string_view text, int32_t x, int32_t y, int64_t usable,
                float size, uint32_t colour, uint8_t style) {
    if (text.empty()) return;
    // usable may be 0 or negative, but the width still stays at least 3 and within uint32.
    int64_t w = std::max<int64_t>(usable + 2, 3);
    Rect box{x, y, static_cast<uint32_t>(std::min<int64_t>(w, UINT32_MAX)),
             label_box_height(c, size)};
    draw_ui_text(c.canvas, c.fonts, c.text_cache, c.family, text, box, size * c.scale, colour,
                 style);
}

void draw_label_in_band(DrawContext& c, std::string_view text, int32_t x, int32_t band_top,
                        int64_t band_height, int64_t usable, float size, uint32_t colour,
                        uint8_t style) {
    draw_label(c, text, x, label_top_in_band(c, band_top, band_height, size), usable, size, colour,
               style);
}

float text_width(DrawContext& c, std::string_view text, float size, uint8_t style) {
    return measure_text(c.fonts, c.measure_cache, c.family, text, size * c.scale, style);
}

std::string fit_text(DrawContext& c, std::string_view text, float max_width, float size,
                     uint8_t style) {
    // Unlike text_width, this passes the logical size and the scale to ellipsize separately.
    return ellipsize(c.fonts, c.measure_cache, c.family, text, max_width, size, c.scale, style);
}

}  // namespace tsry
