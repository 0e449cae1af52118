// The loop handler: hands every notice of the event loop to the App's
// handlers, one at a time, on the UI thread.
#pragma once

#include "platform/window/window.h"
#include "ui/state/app.h"

namespace tsry {

class Shell final : public LoopHandler {
  public:
    Shell(App& app, Receiver<AppMessage>& messages) : app_(app), messages_(messages) {}

    void new_events(LoopControl& loop, StartCause cause) override;
    void resumed(LoopControl& loop) override;
    void window_event(LoopControl& loop, const WindowEvent& event) override;
    void user_wake(LoopControl& loop) override;
    void about_to_wait(LoopControl& loop) override;

  private:
    App& app_;
    Receiver<AppMessage>& messages_;
};

}  // namespace tsry
