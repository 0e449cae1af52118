#include "ui/app/shell.h"

#include "ui/app/timers.h"
#include "ui/app/window_creation.h"
#include "ui/input/window_events.h"
#include "ui/messages/user_event.h"
#include "ui/state/window_services.h"

namespace tsry {

void Shell::new_events(LoopControl& loop, StartCause cause) {
    if (cause == StartCause::ResumeTimeReached) {
        tick(app_, loop);
        request_redraw(app_.screen);
    }
}

void Shell::resumed(LoopControl& loop) {
    tsry::resumed(app_, loop);
}

void Shell::window_event(LoopControl& loop, const WindowEvent& event) {
    // What input hands the Markdown worker waits for the frame that shows
    // the input: woken at once, the worker and the wake-up of its answer
    // take turns with that frame (under wine each is a round trip to the
    // wine server, and the answer could come in before the frame).
    const bool frame = std::holds_alternative<wev::RedrawRequested>(event);
    if (!frame) app_.services.markdown_requests.hold();
    tsry::window_event(app_, loop, event);
    if (frame) app_.services.markdown_requests.release();
}

void Shell::user_wake(LoopControl& loop) {
    for (AppMessage& m : messages_.take_all()) user_event(app_, loop, std::move(m));
}

void Shell::about_to_wait(LoopControl& loop) {
    // Input that asked for no frame.
    app_.services.markdown_requests.release();
    tick(app_, loop);
}

}  // namespace tsry
