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
struct ModalState;
struct Settings;
struct FontSystem;
struct Document;
struct EditorView;
struct Palette;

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

// Before painting: lays out the visible segments of the document in its
// text column, with the find matches to highlight when find_bar (this
// pane shows the find bar) and none otherwise. Segments shaped in another
// palette are shaped afresh.
void lay_out_text_area(const ModalState& modal, const Settings& settings, FontSystem& font_system,
                       Document& doc, Rect column, bool find_bar, const Palette& palette,
                       float scale);

// Paints the document's text area from its layout in view: the segments,
// the empty-note placeholder and the scrollbar.
void paint_text_area(const App& app, DrawContext& c, const Document& doc, const EditorView& view,
                     Rect pane, Rect column, bool focus);

}  // namespace tsry
