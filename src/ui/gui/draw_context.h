// DrawContext: what every painter draws with during one frame — the canvas,
// the interface text services, the frame's scale, the hover inputs and the
// hit list that clickable things are pushed to. Built from the App once per
// frame, after the frame is prepared; widgets take it instead of the whole
// App, so a widget can be drawn and tested on its own. It is the frame's
// writable part: painters read the App as const and write only the
// canvas, the text caches, the hit regions and the popup flag, through it.
//
// Painting conventions: a length n·s is round(n × scale), halves away from
// zero, saturated; a text of size n is drawn at n × scale pixels; a label is
// drawn into a box 2 pixels wider than its usable space (at least 3 wide) and
// ceil(1.5 × size) high; centring a label vertically in a band puts the box's
// top at band top + (band height − box height) / 2, truncating.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "render/canvas/framebuffer.h"
#include "render/canvas/saturate.h"
#include "render/fonts/ui_text.h"
#include "render/text/font_system.h"
#include "ui/gui/hit_region.h"
#include "ui/gui/palette.h"

namespace tsry {

struct DrawContext {
    Framebuffer& canvas;
    FontSystem& fonts;
    UiTextCache& text_cache;
    MeasureCache& measure_cache;
    FrameHits& frame;           // regions are pushed here; its popup_painting feeds the hover rule
    std::string family;         // interface font family of this frame
    float scale = 1.0f;         // the frame's scale
    Palette palette;            // the frame's colours
    bool menu_open = false;     // hover rule: a menu is open
    bool overlay_open = false;  // hover rule: an overlay or the find bar is open
    bool find_bar = false;      // hover rule: the open overlay is the find bar
    std::optional<std::pair<double, double>> pointer;  // window pixels; none outside
};

// n·s for lengths and for offsets.
inline uint32_t len(const DrawContext& c, double n) {
    return scaled_len(n, c.scale);
}
inline int32_t off(const DrawContext& c, double n) {
    return scaled_pos(n, c.scale);
}

// a − b for lengths, at least 0: a width left over after a margin never
// wraps around into a huge one at a large scale.
inline uint32_t len_minus(uint32_t a, uint32_t b) {
    return a > b ? a - b : 0;
}

// rect shrunk by n pixels on each side (width and height at least 0).
inline Rect inset(Rect rect, uint32_t n) {
    const int64_t twice = 2 * int64_t{n};
    return Rect{clamp_coord(int64_t{rect.x} + n), clamp_coord(int64_t{rect.y} + n),
                clamp_len(int64_t{rect.w} - twice), clamp_len(int64_t{rect.h} - twice)};
}

// The hover rule for an element at rect, with the popup flag as it is now.
bool hovered(const DrawContext& c, Rect rect);

// Appends a region to the frame's list.
void push(DrawContext& c, Rect rect, HitAction action);

// Height of a label box for a text of logical size n: ceil(1.5 × n × scale).
uint32_t label_box_height(const DrawContext& c, float size);

// The label box's top when centred vertically in a band.
int32_t label_top_in_band(const DrawContext& c, int32_t band_top, int64_t band_height, float size);

// Draws a label of logical size n with its box's top-left at (x, y); usable
// is the width the text may take (the box is usable + 2, at least 3).
void draw_label(DrawContext& c, std::string_view text, int32_t x, int32_t y, int64_t usable,
                float size, uint32_t colour, uint8_t style = 0);

// The same, centred vertically in the band (band_top, band_height).
void draw_label_in_band(DrawContext& c, std::string_view text, int32_t x, int32_t band_top,
                        int64_t band_height, int64_t usable, float size, uint32_t colour,
                        uint8_t style = 0);

// Width in pixels of text drawn at logical size n.
float text_width(DrawContext& c, std::string_view text, float size, uint8_t style = 0);

// text shortened with "…" to fit max_width pixels at logical size n.
std::string fit_text(DrawContext& c, std::string_view text, float max_width, float size,
                     uint8_t style = 0);

}  // namespace tsry
