// The session deadline: a change the session records (a window moved, a tab
// opened, an edit) asks for session.toml to be written a little later, so a
// burst of changes costs one write.
#pragma once

namespace tsry {

struct App;

// Session deadline: now + 3 s unless already set.
void arm_session_deadline(App& app);

}  // namespace tsry
