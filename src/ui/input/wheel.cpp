// Wheel turns: the open list, a tab strip, the side panels or the pane under
// the pointer.
#include <algorithm>
#include <cmath>

#include "base/overloaded.h"
#include "ui/editor/editor_navigation.h"
#include "ui/gui/rows.h"
#include "ui/input/window_events.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

// Caps the steps of one event; add_clamped also keeps this much headroom below INT64_MAX, so
// adding the steps cannot overflow.
constexpr int32_t kMaxWheelSteps = 10'000;

// The pane a wheel over a tab switches: the tab's own pane, or for a close
// button the active pane when it lists that document.
std::optional<PaneId> tab_pane_under(const Tabs& tabs, const FrameHits& frame, double x, double y) {
    const HitRegion* r = region_at(frame.hit_regions, x, y);
    if (r == nullptr) return std::nullopt;
    return std::visit(
        overloaded{
            [](const hit::SelectTab& tab) -> std::optional<PaneId> { return tab.pane_id; },
            [&](const hit::CloseTab& close) -> std::optional<PaneId> {
                // A close button carries only a document, so it maps to the active pane only when
                // that pane lists the document; otherwise no pane is switched.
                const SplitPane* pane = find_pane(tabs.split_tree, tabs.active_pane);
                if (pane && std::find(pane->tabs.begin(), pane->tabs.end(), close.document) !=
                                pane->tabs.end())
                    return tabs.active_pane;
                return std::nullopt;
            },
            [](const one_of<hit::RunCommand, hit::TreeEntry, hit::OutlineEntry, hit::OverlayItem,
                            hit::ResizeTree, hit::ResizeOutline, hit::Scrollbar, hit::Splitter,
                            chrome::MenuTitle, chrome::HeadingMenu, chrome::MenuCommand,
                            chrome::Dismiss, chrome::Absorb, chrome::DialogButton,
                            chrome::TextField, chrome::MatchCase, chrome::Replace, chrome::SetTheme,
                            chrome::SettingsToggle, chrome::AccentSwatch, chrome::Stepper,
                            chrome::OpenFontChooser, chrome::ClearShortcut, chrome::ResetShortcut,
                            chrome::FindStep, chrome::ToggleReplace> auto&)
                -> std::optional<PaneId> { return std::nullopt; },
        },
        r->action);
}

// The value is first capped at INT64_MAX - 10,000 so the signed sum stays in range; e.g. value 5
// and steps -8 give -3, which is raised to 0 and then held to at most max.
uint64_t add_clamped(uint64_t value, int64_t steps, uint64_t max) {
    int64_t v = static_cast<int64_t>(std::min<uint64_t>(value, INT64_MAX - kMaxWheelSteps)) + steps;
    return std::min<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(v, 0)), max);
}

bool inside(const std::optional<Rect>& r, double x, double y) {
    return r && rect_contains(*r, x, y);
}

}  // namespace

// Adds the carried fraction, keeps the truncated whole part and stores the signed fractional rest;
// e.g. remainder 0.4 and rows 1.8 give total 2.2, so 2 steps and a remainder of about 0.2.
// Infinite totals give ±10,000 and NaN gives 0, and both clear the remainder.
int32_t wheel_steps(float& remainder, double rows) {
    double total = rows + double{remainder};
    if (!std::isfinite(total)) {
        remainder = 0;
        return std::isnan(total) ? 0 : (total > 0 ? kMaxWheelSteps : -kMaxWheelSteps);
    }
    double whole = std::trunc(total);
    remainder = static_cast<float>(total - whole);
    return static_cast<int32_t>(std::clamp<double>(whole, -kMaxWheelSteps, kMaxWheelSteps));
}

void on_wheel(ShellContext& c, InputState& input, const FrameHits& frame, float scale,
              const wev::MouseWheel& wheel) {
    Effects& fx = c.fx;
    // Pixel deltas become rows of font size times scale, and line deltas count three rows each;
    // both are negated, so a positive dy gives negative steps.
    double rows =
        wheel.pixels ? -wheel.dy / (double{c.config.settings.font_size} * scale) : wheel.dy * -3.0;
    int32_t steps = wheel_steps(input.wheel_remainder, rows);
    // Turns below one step only accumulate in the remainder and ask for no redraw.
    if (steps == 0) return;
    double x = input.mouse_x, y = input.mouse_y;
    std::optional<PaneId> tab_pane = tab_pane_under(c.tabs, frame, x, y);

    // Precedence: a non-find overlay takes every turn, then a tab under the pointer, the tree, the
    // outline, and last the pane under the pointer.
    if (c.modal.overlay && !is_find_kind(c.modal.overlay->kind)) {
        Overlay& o = *c.modal.overlay;
        // A settings page takes the turn but moves nothing.
        if (!is_kind<ov::SettingsPage>(o.kind)) {
            // The list scrolls until its last visible_rows items show; e.g. 30 items and 10
            // visible rows allow top up to 20.
            uint64_t max = o.items.size() > o.visible_rows ? o.items.size() - o.visible_rows : 0;
            o.top = add_clamped(o.top, steps, max);
        }
    } else if (tab_pane) {
        c.tabs.active_pane = *tab_pane;
        // One tab change per event whatever the step count: positive steps go to the next tab,
        // negative to the previous.
        fx.commands.push_back(
            CommandRef{steps > 0 ? CommandKind::NextTab : CommandKind::PreviousTab, 0});
    } else if (inside(frame.tree_rect, x, y)) {
        c.workspace.tree_scroll = add_clamped(c.workspace.tree_scroll, steps, UINT64_MAX);
    } else if (inside(frame.outline_rect, x, y)) {
        // With no active document, the outline scrolls against an empty index.
        static const MarkdownIndex kEmpty;
        const Document* doc = active_document(c.tabs);
        scroll_outline(c.workspace.outline_scroll, doc ? doc->markdown : kEmpty, steps);
    } else if (auto pane_id = find_rect_containing(frame.pane_rects, x, y)) {
        const SplitPane* pane = find_pane(c.tabs.split_tree, *pane_id);
        if (pane && pane->active < pane->tabs.size()) {
            if (Document* doc = find_document(c.tabs, pane->tabs[pane->active]))
                scroll_by_lines(doc->view, doc->buffer, steps);
        }
    }
    // Set for every nonzero step count, even when nothing under the pointer scrolled.
    fx.redraw = true;
}

}  // namespace tsry
