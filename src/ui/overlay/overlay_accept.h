// Accepting the selected row of an overlay or answering a dialog.
#pragma once

#include <string>
#include <string_view>

#include "ui/gui/hit_region.h"

namespace tsry {

struct ShellContext;

// Accepting the selected row (Enter or a click on it): runs its action (a
// command row queues its command in the effects), then updates the title
// and redraws.
void overlay_accept(ShellContext& c);

// A dialog button: as Enter, as Escape, or an unsaved-changes answer.
void dialog_button(ShellContext& c, DialogAction action);

// Binds shortcut text (empty: unbound) to a command: the other commands on
// the same key combination are unbound, the settings are saved and the
// shortcut list opens again.
void assign_shortcut(ShellContext& c, std::string_view command_id, std::string text);

}  // namespace tsry
