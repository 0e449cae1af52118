/*
 * Arms the session write three seconds out, leaving an already armed deadline untouched so a burst
 * of changes shares one write.
 */
#include "ui/state/session_deadline.h"

#include <chrono>

#include "ui/state/app.h"

namespace tsry {

void arm_session_deadline(App& app) {
    if (!app.timers.session_deadline)
        app.timers.session_deadline = now(app) + std::chrono::seconds(3);
}

}  // namespace tsry
