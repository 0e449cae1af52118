// Opening, closing and moving through the overlay, and previewing the
// selected find result in the document.
#pragma once

#include <cstdint>

#include "ui/state/overlay.h"

namespace tsry {

struct App;

// Replaces whatever overlay is open with a fresh one of kind, fills its rows
// and requests a redraw.
void open_overlay(App& app, OverlayKind kind);

// Closes the overlay (Escape, Dismiss, Cancel): abandons a pending step
// after saves and clears the status line.
void close_overlay(App& app);

// Moves the selected row by delta with wrap-around, keeps it in view and
// previews it.
void overlay_move_selection(App& app, int32_t delta);

// While a find overlay is open, selects the selected match in the active
// document.
void overlay_preview(App& app);

}  // namespace tsry
