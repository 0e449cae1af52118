// Not built yet: accepting rows, dialogs, find and replace.
#include "ui/app/app.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/replace.h"

namespace tsry {

void overlay_accept(App&) {}
void dialog_button(App&, DialogAction) {}
void replace_action(App&, bool) {}

}  // namespace tsry
