// Not built yet: overlays paint nothing.
#include "ui/app/app.h"
#include "ui/paint/overlays.h"

namespace tsry {

void paint_overlays(App&, DrawContext&, Rect, uint32_t) {}

}  // namespace tsry
