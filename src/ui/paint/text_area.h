// The text area of a pane: the active document as a centred text column of
// laid-out segments with their Markdown decorations (code bands, quote bars,
// rules, table lines, strike and link lines), the selection, find matches
// and caret, the empty-note placeholder and buttons, and the scrollbar.
#pragma once

#include <cstdint>
#include <optional>

#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"

namespace tsry {

struct App;
struct Document;

// The text column inside a pane whose strips take `top` pixels: centred,
// at most max_width logical pixels wide (unset: no limit), 27·s from the
// pane's sides.
Rect text_column(float scale, std::optional<float> max_width, Rect pane, uint32_t top);

// The scrollbar thumb over a track: its top and height.
struct ThumbPlace {
    int32_t y = 0;
    uint32_t h = 0;
};
// chars and lines are the text's; layout_start its first laid-out character;
// font_size the scaled editor size; column_width the text column's width.
ThumbPlace scroll_thumb(Rect track, float scale, float font_size, uint32_t column_width,
                        uint64_t chars, uint64_t lines, uint64_t layout_start);

// Lays out and paints the document's text area below the pane's strips.
// find_bar: this pane shows the find bar, whose matches are highlighted.
void paint_text_area(App& app, DrawContext& c, Document& doc, Rect pane, uint32_t top, bool focus,
                     bool find_bar);

}  // namespace tsry
