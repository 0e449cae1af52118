// Tab and pane commands: cycling tabs, splitting and closing a split.
#include "ui/commands/command_families.h"
#include "ui/documents/documents.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

enum class Step : uint8_t { Next, Previous };

void step_tab(Tabs& tabs, Step step) {
    SplitPane* pane = find_pane(tabs.split_tree, tabs.active_pane);
    if (pane == nullptr || pane->tabs.empty()) return;
    uint64_t n = pane->tabs.size();
    // The active index is clamped in case it points past the end; with 4 tabs, Next from 3 wraps
    // to 0 and Previous from 0 wraps to 3, and adding n before subtracting keeps the unsigned
    // value from underflowing.
    uint64_t active = std::min<uint64_t>(pane->active, n - 1);
    pane->active = step == Step::Next ? (active + 1) % n : (active + n - 1) % n;
}

}  // namespace

void cmd_next_tab(Tabs& tabs) {
    step_tab(tabs, Step::Next);
}

void cmd_previous_tab(Tabs& tabs) {
    step_tab(tabs, Step::Previous);
}

void cmd_split_right(Tabs& tabs, Effects& fx) {
    place_tab(tabs, fx, NewPaneSide::Right, NewUntitledTab{});
}

void cmd_split_down(Tabs& tabs, Effects& fx) {
    place_tab(tabs, fx, NewPaneSide::Below, NewUntitledTab{});
}

void cmd_close_split(Tabs& tabs, Effects& fx) {
    std::vector<PaneRect> panes;
    // The split tree is laid out in a unit rectangle only to list its panes; the first pane other
    // than the active one receives its tabs.
    layout_splits(tabs.split_tree, Rect{0, 0, 1, 1}, panes);
    std::optional<PaneId> other;
    for (const PaneRect& p : panes) {
        if (p.pane_id != tabs.active_pane) {
            other = p.pane_id;
            break;
        }
    }
    if (!other) {
        set_status(fx, "There is only one pane.");
        return;
    }
    SplitPane* active = find_pane(tabs.split_tree, tabs.active_pane);
    SplitPane* target = find_pane(tabs.split_tree, *other);
    if (active == nullptr || target == nullptr) return;
    target->tabs.insert(target->tabs.end(), active->tabs.begin(), active->tabs.end());
    // The active pane is emptied and reset to index 0 before collapse_split runs on the tree;
    // focus then moves to the pane that received the tabs.
    active->tabs.clear();
    active->active = 0;
    collapse_split(tabs.split_tree);
    tabs.active_pane = *other;
}

}  // namespace tsry
