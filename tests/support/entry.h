// A handler called the way an entry point calls it: over the App's parts,
// with one effects record that is applied (its session write made, its
// commands run) when the call's full expression ends:
//
//     close_document(app.tabs, app.modal, app.services, enter(app).fx(), id, mode);
//     dialog_button(enter(app).shell(), DialogAction::Save);
//
// so a test sees the App as the window, a command or a message would leave it.
#pragma once

#include "ui/commands/commands.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"

namespace tsry {

class Entry {
  public:
    explicit Entry(App& app) : app_(app) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { finish_effects(app_, fx_); }

    Effects& fx() { return fx_; }
    ShellContext& shell() { return shell_; }

  private:
    App& app_;
    Effects fx_;
    ShellContext shell_{app_.tabs, app_.workspace, app_.modal, app_.config, app_.services, fx_};
};

inline Entry enter(App& app) {
    return Entry(app);
}

}  // namespace tsry
