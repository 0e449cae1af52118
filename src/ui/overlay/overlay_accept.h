// Accepting the selected row of an overlay or answering a dialog.
#pragma once

#include "ui/gui/hit_region.h"

namespace tsry {

struct App;

// Enter in the overlay: runs the selected row's action or confirms the dialog.
void overlay_accept(App& app);

// A dialog button: as Enter, as Escape, or an unsaved-changes answer.
void dialog_button(App& app, DialogAction action);

}  // namespace tsry
