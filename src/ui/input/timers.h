// The timer pass: autosave, tooltip and session deadlines, and the loop's
// next wake-up.
#pragma once

#include "platform/window/window.h"

namespace tsry {

struct App;

void tick(App& app, LoopControl& loop);

}  // namespace tsry
