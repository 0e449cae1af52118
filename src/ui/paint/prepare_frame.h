// Preparing a frame: every change a frame makes to the App happens here,
// before anything is painted. The canvas takes the window's size and the
// frame's scale; the frame's layout (side panels, pane rectangles,
// splitters), which input reads until the next frame, is computed; the
// outline follows the active document; find rows of an older text are
// searched again; the tree's and a palette's scroll are kept within their
// rows; each visible pane's text is laid out. The painters then read the
// App as const and write only through the frame's DrawContext.
#pragma once

#include <optional>
#include <vector>

#include "ui/gui/palette.h"
#include "ui/paint/chrome.h"
#include "ui/paint/pane.h"

namespace tsry {

struct App;

struct PreparedFrame {
    FrameLayout layout;             // window, bars, side panels and pane area
    Palette palette;                // the frame's colours
    std::vector<PaneLayout> panes;  // every visible pane, in layout (and painting) order
};

// Brings the App up to date for a frame. None without a window, or for a
// minimised one (zero width or height): such a frame paints nothing.
std::optional<PreparedFrame> prepare_frame(App& app);

}  // namespace tsry
