// Painting one frame, presenting it, and the work done once after the first
// frame.
#pragma once

#include "platform/window/window.h"
#include "ui/app/app.h"

namespace tsry {

// Paints the whole window into the canvas and presents the damaged area.
void redraw(App& app, LoopControl& loop);

// Copies the canvas to the presenter and presents the damage; a failure is
// reported in the status line and the frame goes on.
void present_frame(App& app);

// The timing line of a measured start-up, e.g.
// "first_frame_ms=212.406,processing_ms=18.021\n".
std::string startup_timing_line(Duration first_frame, Duration processing);

// Session deadline: set to now + 3 s unless already set.
void arm_session_deadline(App& app, Instant now);

}  // namespace tsry
