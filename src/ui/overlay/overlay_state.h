// Opening, closing and moving through the overlay, and previewing the
// selected find result in the document.
#pragma once

#include <cstdint>

#include "ui/state/overlay.h"
#include "ui/state/shell_context.h"

namespace tsry {

struct ShellContext;

// Replaces whatever overlay is open with a fresh one of kind, fills its rows
// and requests a redraw.
void open_overlay(ShellContext& c, OverlayKind kind);

// Closes the overlay (Escape, Dismiss, Cancel): abandons a pending step
// after saves and clears the status line.
void close_overlay(ModalState& modal, Effects& fx);

// Moves the selected row by delta with wrap-around, keeps it in view and
// previews it.
void overlay_move_selection(ModalState& modal, Tabs& tabs, Effects& fx, int32_t delta);

// While a find overlay is open, selects the selected match in the active
// document.
void overlay_preview(const ModalState& modal, Tabs& tabs, Effects& fx);

}  // namespace tsry
