// The open overlay: the settings page, the dialogs and the palettes.
#pragma once

#include <cstdint>

#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"

namespace tsry {

struct App;
struct ModalState;

// Before painting: a palette's rows that fit the window become its visible
// rows, and its first visible row is kept within its rows.
void prepare_overlay(ModalState& modal, float scale, Rect window, uint32_t menu_bar_height);

// Paints the open overlay, if any, over the window and pushes its regions.
void paint_overlays(const App& app, DrawContext& c, Rect window, uint32_t menu_bar_height);

}  // namespace tsry
