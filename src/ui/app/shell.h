// The loop handler: hands every notice of the event loop to the App's
// handlers, one at a time, on the UI thread.
#pragma once

#include "platform/window/window.h"
#include "ui/app/app.h"

namespace tsry {

class Shell final : public LoopHandler {
  public:
    Shell(App& app, MessageQueue<AppMessage>& queue) : app_(app), queue_(queue) {}

    void new_events(LoopControl& loop, StartCause cause) override;
    void resumed(LoopControl& loop) override;
    void window_event(LoopControl& loop, const WindowEvent& event) override;
    void user_wake(LoopControl& loop) override;
    void about_to_wait(LoopControl& loop) override;

  private:
    App& app_;
    MessageQueue<AppMessage>& queue_;
};

// One background message, on the UI thread.
void user_event(App& app, LoopControl& loop, AppMessage message);
// Every deadline of the App, then the loop's next wake-up.
void tick(App& app, LoopControl& loop);
// One window event.
void window_event(App& app, LoopControl& loop, const WindowEvent& event);

}  // namespace tsry
