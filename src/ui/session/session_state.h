// Building session.toml from the panes, tabs and window, and rebuilding a
// stored pane layout with its tabs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/config/session.h"
#include "ui/gui/ids.h"
#include "ui/gui/split_tree.h"

namespace tsry {

struct App;

// Periodic keeps the program running; after an Exit write the loop ends once
// it succeeds.
enum class SessionSave : uint8_t { Periodic, Exit };

// Writes session.toml on a thread.
void save_session(App& app, SessionSave kind);
SessionSplit split_to_session(const App& app, const SplitTree& node);
std::vector<SessionTab> session_tabs_of_pane(const App& app, std::span<const DocumentId> tabs);
// The stored layout with its documents created and loading.
SplitTree restore_split(App& app, SessionSplit split);

// The session record of the running program. Paths that session.toml cannot
// hold (not UTF-8) are left out (a tab of a left-out workspace with them) and
// named, as the user can read them, in left_out.
struct BuiltSession {
    Session session;
    std::vector<std::string> left_out;
};
BuiltSession build_session(const App& app);

// The geometry to store: measured now, or the one read at start while the
// window is fullscreen or minimised; none without a window.
std::optional<WindowState> session_window(const App& app);

// The start-up restore of a read session: workspace, panel widths and
// flags, recent folders and, when stored, the pane layout with its tabs.
void apply_session(App& app, Session session);

// A stored panel width when lo <= width <= hi, else fallback (NaN too).
float stored_panel_width(float width, float fallback);

}  // namespace tsry
