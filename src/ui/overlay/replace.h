// Find and replace: the current match or all of them.
#pragma once

namespace tsry {

struct App;

// Replaces the selected match (all false) or every match (all true) of the
// find-and-replace overlay in the active document.
void replace_action(App& app, bool all);

}  // namespace tsry
