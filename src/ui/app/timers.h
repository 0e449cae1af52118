// The timer pass: autosave, tooltip and session deadlines, and the loop's
// next wake-up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window/window.h"
#include "ui/gui/ids.h"

namespace tsry {

struct App;

// What one pass finds due at an instant.
struct TimerPlan {
    std::vector<DocumentId> autosave;  // documents to save now, in id order
    bool session_due = false;          // the session deadline has been reached
    std::optional<Instant> wake;       // the earliest deadline still ahead
};

TimerPlan plan_timers(const App& app, Instant now);

// Runs the pass: the session write first, then the due saves; then tells the
// loop when to wake.
void tick(App& app, LoopControl& loop);

}  // namespace tsry
