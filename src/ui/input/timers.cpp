/*
 * Sets the loop's next wake-up to the earliest future deadline: the hover start plus 450 ms, or
 * the session deadline, which is cleared once reached; with neither, ControlFlow gets no time.
 */
#include "ui/input/timers.h"

#include "ui/app/app.h"

namespace tsry {

void tick(App& app, LoopControl& loop) {
    Instant t = now(app);
    std::optional<Instant> next;
    auto candidate = [&](Instant due) {
        if (!next || due < *next) next = due;
    };
    if (app.timers.hover_start) {
        Instant due = *app.timers.hover_start + std::chrono::milliseconds(450);
        if (due > t) candidate(due);
    }
    if (app.timers.session_deadline) {
        if (*app.timers.session_deadline <= t)
            app.timers.session_deadline.reset();
        else
            candidate(*app.timers.session_deadline);
    }
    loop.set_control_flow(ControlFlow{next});
}

}  // namespace tsry
