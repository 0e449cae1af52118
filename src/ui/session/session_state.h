// Building session.toml from the panes, tabs and window, and rebuilding a
// stored pane layout with its tabs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/config/session.h"
#include "ui/gui/split_tree.h"

namespace tsry {

struct App;

// Writes session.toml on a thread; exit: the loop ends once it succeeds.
void save_session(App& app, bool exit);
SessionSplit split_to_session(const App& app, const SplitTree& node);
std::vector<SessionTab> session_tabs_of_pane(const App& app, std::span<const uint64_t> tabs);
// The stored layout with its documents created and loading.
SplitTree restore_split(App& app, SessionSplit split);

}  // namespace tsry
