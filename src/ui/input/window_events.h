// Window events: resizing and moving, closing, drops, focus, keys, IME,
// pointer, wheel, buttons, theme changes and redraw requests.
#pragma once

#include "platform/window/window.h"

namespace tsry {

struct App;

void window_event(App& app, LoopControl& loop, const WindowEvent& event);

// Session deadline: now + 3 s unless already set.
void arm_session_deadline(App& app);

}  // namespace tsry
