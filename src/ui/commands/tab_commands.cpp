// Tab and pane commands: cycling tabs, splitting and closing a split.
#include "ui/commands/command_families.h"
#include "ui/documents/documents.h"
#include "ui/state/app.h"

namespace tsry {
namespace {

void step_tab(App& app, bool forward) {
    SplitPane* pane = find_pane(app.split_tree, app.active_pane);
    if (pane == nullptr || pane->tabs.empty()) return;
    uint64_t n = pane->tabs.size();
    uint64_t active = std::min<uint64_t>(pane->active, n - 1);
    pane->active = forward ? (active + 1) % n : (active + n - 1) % n;
}

}  // namespace

void cmd_next_tab(App& app, const CommandCall&) {
    step_tab(app, true);
}

void cmd_previous_tab(App& app, const CommandCall&) {
    step_tab(app, false);
}

void cmd_split_right(App& app, const CommandCall&) {
    place_tab(app, NewPaneSide::Right, NewUntitledTab{});
}

void cmd_split_down(App& app, const CommandCall&) {
    place_tab(app, NewPaneSide::Below, NewUntitledTab{});
}

void cmd_close_split(App& app, const CommandCall&) {
    std::vector<PaneRect> panes;
    layout_splits(app.split_tree, Rect{0, 0, 1, 1}, panes);
    std::optional<PaneId> other;
    for (const PaneRect& p : panes) {
        if (p.pane_id != app.active_pane) {
            other = p.pane_id;
            break;
        }
    }
    if (!other) {
        app.status = "There is only one pane.";
        return;
    }
    SplitPane* active = find_pane(app.split_tree, app.active_pane);
    SplitPane* target = find_pane(app.split_tree, *other);
    if (active == nullptr || target == nullptr) return;
    target->tabs.insert(target->tabs.end(), active->tabs.begin(), active->tabs.end());
    active->tabs.clear();
    active->active = 0;
    collapse_split(app.split_tree);
    app.active_pane = *other;
}

}  // namespace tsry
