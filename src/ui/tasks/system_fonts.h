// The system-font thread: builds the database of every installed font after
// the first frame and posts it to the UI thread.
#pragma once

#include "ui/state/app_message.h"

namespace tsry {

// The thread's body: posts SystemFontsLoaded with the whole database.
void load_system_fonts_thread(const AppProxy& proxy);

}  // namespace tsry
