// The open overlay: the settings page, the dialogs and the palettes.
#pragma once

#include <cstdint>

#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"

namespace tsry {

struct App;

// Paints the open overlay, if any, over the window and pushes its regions.
void paint_overlays(App& app, DrawContext& c, Rect window, uint32_t menu_bar_height);

}  // namespace tsry
