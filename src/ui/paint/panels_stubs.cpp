// Not built yet: the side panels paint nothing.
#include "ui/app/app.h"
#include "ui/paint/panels.h"

namespace tsry {

void paint_tree_panel(App&, DrawContext&, uint32_t, uint32_t, uint32_t) {}
void paint_outline_panel(App&, DrawContext&, uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tsry
