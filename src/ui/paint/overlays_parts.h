// The three surfaces paint_overlays chooses between, and the small drawing
// helpers they share. Every length is computed in 64 bits and clamped into
// a Rect's range, so a huge scale never wraps a width around.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/canvas/framebuffer.h"
#include "render/canvas/rect.h"
#include "render/canvas/saturate.h"
#include "ui/gui/draw_context.h"
#include "ui/gui/palette.h"
#include "ui/state/overlay.h"

namespace tsry {

struct App;

void paint_settings_page(const App& app, DrawContext& c, Rect window);
void paint_dialog(const App& app, DrawContext& c, Rect window);
// Paints the rows from the overlay's first visible row (kept valid by
// prepare_overlay).
// preedit: the input method's composition, shown in the field.
void paint_palette(const Overlay& overlay, DrawContext& c, Rect window, uint32_t menu_bar_height,
                   std::string_view preedit);

// A Rect from 64-bit edges and lengths (negative lengths become 0).
inline Rect rect_of(int64_t x, int64_t y, int64_t w, int64_t h) {
    return Rect{clamp_coord(x), clamp_coord(y), clamp_len(w), clamp_len(h)};
}

// A circle: a square with rounded corners of half its side.
inline void fill_circle(DrawContext& c, int64_t x, int64_t y, uint32_t d, uint32_t colour) {
    fill_rounded_rect(c.canvas, rect_of(x, y, d, d), d / 2, colour);
}

// A box with a one-pixel border: rect in border, rect inset by 1 in fill.
inline void framed_box(DrawContext& c, Rect rect, uint32_t radius, uint32_t border, uint32_t fill) {
    fill_framed_rounded_rect(c.canvas, rect, radius, border, fill);
}

// A label centred horizontally in rect (offset at least 0) and vertically
// in its height.
void draw_centred_label(DrawContext& c, std::string_view text, Rect rect, float size,
                        uint32_t colour, uint8_t style = 0);

// ceil of a measured text width.
inline int64_t text_extent(DrawContext& c, std::string_view text, float size, uint8_t style = 0) {
    return extent_from_float(text_width(c, text, size, style));
}

}  // namespace tsry
