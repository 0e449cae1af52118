// The layers drawn above everything else at the end of a frame: the IME
// composition at the caret, the tooltip and the feedback of a dragged tab.
#pragma once

#include <optional>

#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"

namespace tsry {

struct App;
struct Tabs;

// Where the caret of the active document was drawn in the last layout:
// canvas pixels of its left and top edge.
struct CaretSpot {
    double x = 0;
    double y = 0;
};
std::optional<CaretSpot> active_caret(const Tabs& tabs);

// The tooltip box for an element and a text of the given width (pixels):
// below the element, above it when the window ends too soon, kept 4 pixels
// from the window's sides.
Rect tooltip_box(Rect element, float text_width, float scale, uint32_t window_width,
                 uint32_t window_height);

// The box of the composition text: as wide as the text, as high as a label
// of its size (pixels), at the caret and inside the window.
Rect preedit_box(CaretSpot caret, float text_width, float size, uint32_t window_width,
                 uint32_t window_height);

// The composition text at the caret, in a box as large as the text.
void paint_ime_preedit(const App& app, DrawContext& c);

// The tooltip box where the pointer has rested 450 ms on an element.
void paint_tooltip(const App& app, DrawContext& c);

// The ghost of a dragged tab, its insertion marker and the drop bar.
void paint_tab_drag(const App& app, DrawContext& c);

}  // namespace tsry
