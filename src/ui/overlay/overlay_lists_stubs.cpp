// Not built yet: the overlay rows and searches.
#include "ui/app/app.h"
#include "ui/overlay/overlay_lists.h"

namespace tsry {

void refresh_overlay(App&) {}

}  // namespace tsry
