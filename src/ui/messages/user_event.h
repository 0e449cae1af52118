// The message handler: one background message at a time, on the UI thread.
#pragma once

#include "platform/window/window.h"
#include "ui/state/app_message.h"

namespace tsry {

struct App;

// Runs the message's handler (which applies it or drops it as stale), then
// updates the title and requests a redraw.
void user_event(App& app, LoopControl& loop, AppMessage message);

}  // namespace tsry
