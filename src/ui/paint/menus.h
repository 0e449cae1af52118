// Painting the open menu (its rows are the tables of commands/menus.h).
#pragma once

#include <cstdint>

#include "ui/gui/draw_context.h"

namespace tsry {

struct App;

// Paints the open menu above everything else and pushes its regions: the
// whole window dismisses, the popup absorbs, enabled rows run their command.
void paint_menu_popup(const App& app, DrawContext& c, uint32_t window_width,
                      uint32_t window_height);

}  // namespace tsry
