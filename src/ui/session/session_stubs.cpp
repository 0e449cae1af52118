// Not built yet: session building and restore.
#include "ui/app/app.h"
#include "ui/session/session_state.h"

namespace tsry {

void save_session(App&, bool) {}
SessionSplit split_to_session(const App&, const SplitTree&) {
    return {};
}
std::vector<SessionTab> session_tabs_of_pane(const App&, std::span<const uint64_t>) {
    return {};
}
SplitTree restore_split(App&, SessionSplit) {
    return SplitTree{SplitPane{}};
}

}  // namespace tsry
