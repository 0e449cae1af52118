// A mouse press: the topmost region of the last painted frame under the
// pointer runs its action; a press outside every region goes to the text
// area, and a right press opens the menu that belongs to the place.
#include <algorithm>
#include <cmath>

#include "base/overloaded.h"
#include "render/canvas/saturate.h"
#include "ui/commands/menus.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/mouse.h"
#include "ui/input/mouse_parts.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

// A heading of the outline: the caret and the top of the view go to the
// start of its line, as accepting a jump row does.
void jump_to_line(Tabs& tabs, ModalState& modal, uint64_t line) {
    if (Document* d = active_document(tabs)) {
        const Rope& text = d->buffer.text;
        const uint64_t last = text.len_lines() - 1;
        const uint64_t c = text.line_to_char(std::min(line, last));
        d->buffer.cursor = d->buffer.anchor = std::min<uint64_t>(c, text.len_chars());
        d->view.layout_start = c;
        clear_goal_x(d->view);
    }
    // The overlay closes even when no document is active.
    modal.overlay.reset();
}

// Both files and folders become the selected entry. A file opens in a tab. A folder toggles open
// or shut.
void press_tree_entry(Tabs& tabs, WorkspaceState& w, const AppServices& services, Effects& fx,
                      const hit::TreeEntry& entry) {
    w.selected_entry = entry.path;
    if (!entry.is_dir) {
        open_document(tabs, w, services, fx, entry.path, 0);
        return;
    }
    // erase returning 0 means the folder was shut, so it is inserted and opens. Otherwise the
    // erase itself shut it.
    if (w.expanded_folders.erase(entry.path) == 0) {
        w.expanded_folders.insert(entry.path);
        // A listing is requested only when none is held yet. Later expansions reuse what
        // folder_listings already has.
        if (!w.folder_listings.contains(entry.path)) list_folder_async(w, services, entry.path);
    }
}

// The pane gets the focus before the tab index is checked. A middle press closes the tab, asking
// first. A left press starts a tab move.
void press_tab(Tabs& tabs, ModalState& modal, const AppServices& services, InputState& input,
               Effects& fx, const hit::SelectTab& tab, MouseButton button) {
    SplitPane* pane = find_pane(tabs.split_tree, tab.pane_id);
    if (pane == nullptr) return;
    tabs.active_pane = tab.pane_id;
    // An index beyond the pane's tabs moves only the focus; no tab is selected or dragged.
    if (tab.tab >= pane->tabs.size()) return;
    pane->active = tab.tab;
    const DocumentId document = pane->tabs[tab.tab];
    if (button == MouseButton::Middle) {
        close_document(tabs, modal, services, fx, document, CloseMode::Ask);
    } else {
        // The press point is stored so that end_drag can compare it with the release point. A
        // short move counts as a click and drops nothing.
        input.drag = drag::MoveTab{document, tab.pane_id, input.mouse_x, input.mouse_y};
    }
}

// The right button on a region: the tab and tree menus; other regions
// take no right press.
void right_press(Tabs& tabs, ModalState& modal, const InputState& input,
                 const hit::SelectTab& tab) {
    // The pressed tab becomes the active one when its index is still valid. The tab menu opens in
    // either case.
    if (SplitPane* pane = find_pane(tabs.split_tree, tab.pane_id);
        pane && tab.tab < pane->tabs.size())
        pane->active = tab.tab;
    open_popup(modal, tab_menu_items(), input.mouse_x, input.mouse_y);
}
void right_press(WorkspaceState& w, ModalState& modal, const InputState& input,
                 const hit::TreeEntry& entry) {
    // The entry is selected as with a left press, but a folder does not toggle and a file does not
    // open.
    w.selected_entry = entry.path;
    open_popup(modal, tree_menu_items(), input.mouse_x, input.mouse_y);
}

// Runs only for a right press outside every region with no menu or modal overlay open.
void right_press_outside(Tabs& tabs, ModalState& modal, const FrameHits& frame, InputState& input,
                         float scale) {
    const double x = input.mouse_x, y = input.mouse_y;
    if (over_text_area(tabs, frame, scale, x, y)) {
        const Document* d = active_document(tabs);
        // A standing selection (cursor differs from anchor) is left as it is. Only a bare caret
        // moves to the pressed character.
        if (d && d->buffer.cursor == d->buffer.anchor) {
            place_caret_at(tabs, modal, frame, input, scale, x, y);
            // Any drag still recorded ends here, so the next pointer move cannot extend a
            // selection behind the menu.
            input.drag.reset();
        }
    }
    // Wherever the press lands, text area or not.
    open_popup(modal, context_menu_items(), x, y);
}

}  // namespace

// A find overlay does not count as modal. With the find bar open, presses still move the pane
// focus and a right press still opens the context menu.
bool mouse_modal(const ModalState& modal) {
    return modal.menu.has_value() ||
           (modal.overlay.has_value() && !is_find_kind(modal.overlay->kind));
}

// Only a view of items is stored, so the array behind the span must outlive the open menu.
void open_popup(ModalState& modal, std::span<const MenuItem> items, double x, double y) {
    OpenMenu menu;
    menu.origin = PopupMenu{};
    menu.items = items;
    // Coordinates are clamped into int32 range; x = 3e10 becomes 2147483647 instead of
    // overflowing.
    menu.x = saturating_cast<int32_t>(x);
    menu.y = saturating_cast<int32_t>(y);
    // Replaces any menu that was already open.
    modal.menu = menu;
}

// Pulls the parts of the shell context out once. p carries the rectangle and button to the
// controls that place a menu from them.
void press_region(ShellContext& c, InputState& input, const HitRegion& region, MouseButton button) {
    const RegionPress p{region.rect, button};
    Tabs& tabs = c.tabs;
    ModalState& modal = c.modal;
    Config& config = c.config;
    AppServices& services = c.services;
    Effects& fx = c.fx;
    // Each action's handler with the parts it works on. No fallback: an
    // action without its handler does not compile.
    std::visit(
        overloaded{
            [&](const hit::RunCommand& a) {
                // A pane's own control (its banner) acts on that pane's
                // document, whichever pane had the focus.
                if (a.pane && find_pane(tabs.split_tree, *a.pane)) tabs.active_pane = *a.pane;
                // The command is queued in fx.commands, not run here. The pane focus is set first,
                // so it applies to the pressed pane.
                fx.commands.push_back(CommandRef{a.kind, a.arg});
            },
            [&](const hit::SelectTab& a) {
                // The button decides between closing (middle) and starting a tab drag (left).
                press_tab(tabs, modal, services, input, fx, a, p.button);
            },
            [&](const hit::CloseTab& a) {
                // The close button asks before discarding, as a middle press on the tab does.
                close_document(tabs, modal, services, fx, a.document, CloseMode::Ask);
            },
            [&](const hit::TreeEntry& a) { press_tree_entry(tabs, c.workspace, services, fx, a); },
            [&](const hit::OutlineEntry& a) {
                // Part 1 of an outline row toggles the heading's collapsed state: erase returning
                // 0 means it was open, so it is inserted. Any other part jumps to the heading.
                if (a.part == 1) {
                    auto& collapsed = c.workspace.collapsed_headings;
                    if (collapsed.erase(a.line) == 0) collapsed.insert(a.line);
                } else {
                    jump_to_line(tabs, modal, a.line);
                }
            },
            [&](const hit::OverlayItem& a) {
                // The row is selected even past the list's end. It is accepted only when it names
                // an existing item.
                if (!modal.overlay) return;
                modal.overlay->selected = a.row;
                if (a.row < modal.overlay->items.size()) overlay_accept(c);
            },
            [&](const hit::ResizeTree&) { input.drag = drag::TreeWidth{}; },
            [&](const hit::ResizeOutline&) { input.drag = drag::OutlineWidth{}; },
            [&](const hit::Scrollbar& a) {
                // The drag remembers the document, so later pointer moves keep scrolling that view
                // even when the focus changes.
                input.drag = drag::ScrollThumb{a.document};
                // The view jumps to the pressed place at once.
                scroll_thumb_to(tabs, a.document, input.mouse_y);
                // The jump has moved the view, so the frame is repainted.
                fx.redraw = true;
            },
            [&](const hit::Splitter& a) { input.drag = drag::SplitRatio{a.index}; },
            [&](const chrome::MenuTitle& a) { press(modal, a, p); },
            [&](const chrome::HeadingMenu& a) { press(modal, a, p); },
            [&](const chrome::MenuCommand& a) { press(modal, fx, a); },
            [&](const chrome::Dismiss& a) { press(modal, fx, a); },
            [&](const chrome::Absorb& a) { press(a); },
            [&](const chrome::DialogButton& a) { press(c, input, a); },
            [&](const chrome::TextField& a) { press(modal, a); },
            [&](const chrome::MatchCase& a) { press(c, a); },
            [&](const chrome::Replace& a) { press(c, a); },
            [&](const chrome::SetTheme& a) { press(modal, config, services, fx, a); },
            [&](const chrome::SettingsToggle& a) { press(modal, config, services, fx, a); },
            [&](const chrome::AccentSwatch& a) { press(modal, config, services, fx, a); },
            [&](const chrome::Stepper& a) { press(modal, config, services, fx, a); },
            [&](const chrome::OpenFontChooser& a) { press(c, a); },
            [&](const chrome::ClearShortcut& a) { press(c, a); },
            [&](const chrome::ResetShortcut& a) { press(c, a); },
            [&](const chrome::FindStep& a) { press(tabs, modal, fx, a); },
            [&](const chrome::ToggleReplace& a) { press(modal, a); },
        },
        region.action);
}

// A press of another button is dropped before any state changes. Otherwise the session is flagged
// and the hover tooltip timer restarts.
void on_mouse_button(ShellContext& c, InputState& input, Timers& timers, const FrameHits& frame,
                     float scale, MouseButton button) {
    Effects& fx = c.fx;
    if (button == MouseButton::Other) return;
    fx.session = true;
    timers.hover_start.reset();  // a press hides the tooltip
    const double x = input.mouse_x, y = input.mouse_y;
    const bool modal = mouse_modal(c.modal);
    if (!modal) {
        // While no menu or modal overlay is open, the pane under the pointer gets the focus before
        // any region runs. Region actions and text clicks then see it as active.
        if (auto pane = find_rect_containing(frame.pane_rects, x, y)) c.tabs.active_pane = *pane;
    }

    // The region is copied: its action may repaint or replace the list.
    const HitRegion* top = region_at(frame.hit_regions, x, y);
    // Only the topmost region under the pointer is pressed.
    if (top != nullptr) {
        const HitRegion region = *top;
        if (button != MouseButton::Right)
            press_region(c, input, region, button);
        else if (modal)
            c.modal.menu.reset();
        else
            // Only tabs and tree rows have a menu of their own.
            std::visit(
                overloaded{
                    [&](const hit::SelectTab& a) { right_press(c.tabs, c.modal, input, a); },
                    [&](const hit::TreeEntry& a) { right_press(c.workspace, c.modal, input, a); },
                    [](const one_of<
                        hit::RunCommand, hit::CloseTab, hit::OutlineEntry, hit::OverlayItem,
                        hit::ResizeTree, hit::ResizeOutline, hit::Scrollbar, hit::Splitter,
                        chrome::MenuTitle, chrome::HeadingMenu, chrome::MenuCommand,
                        chrome::Dismiss, chrome::Absorb, chrome::DialogButton, chrome::TextField,
                        chrome::MatchCase, chrome::Replace, chrome::SetTheme,
                        chrome::SettingsToggle, chrome::AccentSwatch, chrome::Stepper,
                        chrome::OpenFontChooser, chrome::ClearShortcut, chrome::ResetShortcut,
                        chrome::FindStep, chrome::ToggleReplace> auto&) {},
                },
                region.action);
    } else if (button != MouseButton::Right) {
        // Left and middle presses outside every region go to the text area. That includes the
        // link, task box and multi-click handling there.
        click_in_text(c, input, frame, scale, x, y);
    } else if (modal) {
        // A right press while modal only closes the menu. A modal overlay stays open.
        c.modal.menu.reset();
    } else {
        // Right press on open ground: a bare caret may move to the point, then the context menu
        // opens.
        right_press_outside(c.tabs, c.modal, frame, input, scale);
    }
    // Title and repaint are flagged after every press of a known button. That includes right
    // presses on regions that ignore them.
    fx.title = fx.redraw = true;
}

}  // namespace tsry
