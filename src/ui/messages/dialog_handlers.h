// Handlers of the dialog, search, replace-all and status messages.
#pragma once

#include "core/config_threads/config_messages.h"
#include "platform/window/window.h"
#include "ui/state/dialog_messages.h"

namespace tsry {

struct App;

void handle(App& app, LoopControl& loop, msg::FileDialogClosed m);
void handle(App& app, LoopControl& loop, msg::SearchResults m);
void handle(App& app, LoopControl& loop, msg::Status m);
void handle(App& app, LoopControl& loop, msg::ReplaceAllDone m);

}  // namespace tsry
