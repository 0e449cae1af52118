// Handlers of the dialog, search, replace-all and status messages.
#pragma once

#include <string>

#include "core/config_threads/config_messages.h"
#include "ui/state/dialog_messages.h"

namespace tsry {

struct Effects;
struct ShellContext;

void handle(ShellContext& c, msg::FileDialogClosed m);
void handle(ShellContext& c, msg::SearchResults m);
void handle(Effects& fx, msg::Status m);
// status: the status line as it reads now.
void handle(ShellContext& c, const std::string& status, msg::ReplaceAllDone m);

}  // namespace tsry
