// The folder tree and outline side panels.
#pragma once

#include <cstdint>

#include "ui/gui/draw_context.h"

namespace tsry {

struct App;

void paint_tree_panel(App& app, DrawContext& c, uint32_t tree_width, uint32_t menu_bar_height,
                      uint32_t content_height);
void paint_outline_panel(App& app, DrawContext& c, uint32_t outline_width, uint32_t window_width,
                         uint32_t menu_bar_height, uint32_t content_height);

}  // namespace tsry
