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
#include "ui/state/effects.h"

namespace tsry {

struct AppServices;
struct Config;
struct Effects;
struct PanelState;
struct Screen;
struct SessionWrites;
struct Tabs;
struct ShellContext;
struct WorkspaceState;

// Writes session.toml, into the configuration's folder, on a thread: the
// documents, panes, workspace, panels and window as they are now, with the
// write's own bookkeeping in `writes`; what the user is to read of it (a
// text left out, a failure) goes to fx. Handlers ask for it through Effects
// (write_session); the entry point calls this.
void save_session(SessionWrites& writes, const Tabs& tabs, const WorkspaceState& workspace,
                  const PanelState& panels, const Screen& screen, const Config& config,
                  const AppServices& services, Effects& fx, SessionSave kind);
SessionSplit split_to_session(const Tabs& tabs, const WorkspaceState& workspace,
                              const SplitTree& node);
std::vector<SessionTab> session_tabs_of_pane(const Tabs& tabs, const WorkspaceState& workspace,
                                             std::span<const DocumentId> panes_tabs);
// The stored layout with its documents created and loading.
SplitTree restore_split(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                        Effects& fx, SessionSplit split);

// The session record of the running program. Paths that session.toml cannot
// hold (not UTF-8) are left out (a tab of a left-out workspace with them) and
// named, as the user can read them, in left_out.
struct BuiltSession {
    Session session;
    std::vector<std::string> left_out;
};
BuiltSession build_session(const Tabs& tabs, const WorkspaceState& workspace,
                           const PanelState& panels, const Screen& screen);

// The geometry to store: measured now, or the one read at start while the
// window is fullscreen or minimised; none without a window.
std::optional<WindowState> session_window(const Screen& screen);

// The start-up restore of a read session: workspace, panel widths and
// flags, recent folders and, when stored, the pane layout with its tabs.
void apply_session(ShellContext& c, PanelState& panels, Session session);

// A stored panel width when lo <= width <= hi, else fallback (NaN too).
float stored_panel_width(float width, float fallback);

}  // namespace tsry
