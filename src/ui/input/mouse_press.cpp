// A mouse press: the topmost region of the last painted frame under the
// pointer runs its action; a press outside every region goes to the text
// area, and a right press opens the menu that belongs to the place.
#include <algorithm>
#include <cmath>

#include "base/overloaded.h"
#include "render/canvas/saturate.h"
#include "ui/commands/commands.h"
#include "ui/commands/menus.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/mouse.h"
#include "ui/input/mouse_parts.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/state/app.h"
#include "ui/state/session_deadline.h"
#include "ui/state/window_services.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

// A heading of the outline: the caret and the top of the view go to the
// start of its line, as accepting a jump row does.
void jump_to_line(App& app, uint64_t line) {
    if (Document* d = active_document(app)) {
        const Rope& text = d->buffer.text;
        const uint64_t last = text.len_lines() - 1;
        const uint64_t c = text.line_to_char(std::min(line, last));
        d->buffer.cursor = d->buffer.anchor = std::min<uint64_t>(c, text.len_chars());
        d->view.layout_start = c;
        clear_goal_x(d->view);
    }
    app.modal.overlay.reset();
}

void press_tree_entry(App& app, const hit::TreeEntry& entry) {
    WorkspaceState& w = app.workspace;
    w.selected_entry = entry.path;
    if (!entry.is_dir) {
        open_document(app, entry.path, 0);
        return;
    }
    if (w.expanded_folders.erase(entry.path) == 0) {
        w.expanded_folders.insert(entry.path);
        if (!w.folder_listings.contains(entry.path)) list_folder_async(app, entry.path);
    }
}

void press_tab(App& app, const hit::SelectTab& tab, MouseButton button) {
    SplitPane* pane = find_pane(app.split_tree, tab.pane_id);
    if (pane == nullptr) return;
    app.active_pane = tab.pane_id;
    if (tab.tab >= pane->tabs.size()) return;
    pane->active = tab.tab;
    const DocumentId document = pane->tabs[tab.tab];
    if (button == MouseButton::Middle) {
        close_document(app, document, CloseMode::Ask);
    } else {
        app.input.drag = drag::MoveTab{document, tab.pane_id, app.input.mouse_x, app.input.mouse_y};
    }
}

// The right button on a region: the tab and tree menus; other regions
// take no right press.
void right_press(App& app, const hit::SelectTab& tab) {
    if (SplitPane* pane = find_pane(app.split_tree, tab.pane_id);
        pane && tab.tab < pane->tabs.size())
        pane->active = tab.tab;
    open_popup(app, tab_menu_items(), app.input.mouse_x, app.input.mouse_y);
}
void right_press(App& app, const hit::TreeEntry& entry) {
    app.workspace.selected_entry = entry.path;
    open_popup(app, tree_menu_items(), app.input.mouse_x, app.input.mouse_y);
}
void right_press(
    App&,
    const one_of<hit::RunCommand, hit::CloseTab, hit::OutlineEntry, hit::OverlayItem,
                 hit::ResizeTree, hit::ResizeOutline, hit::Scrollbar, hit::Splitter,
                 chrome::MenuTitle, chrome::HeadingMenu, chrome::MenuCommand, chrome::Dismiss,
                 chrome::Absorb, chrome::DialogButton, chrome::TextField, chrome::MatchCase,
                 chrome::Replace, chrome::SetTheme, chrome::SettingsToggle, chrome::AccentSwatch,
                 chrome::Stepper, chrome::OpenFontChooser, chrome::ClearShortcut,
                 chrome::ResetShortcut, chrome::FindStep, chrome::ToggleReplace> auto&) {}

void right_press_outside(App& app) {
    const double x = app.input.mouse_x, y = app.input.mouse_y;
    if (over_text_area(app, x, y)) {
        const Document* d = active_document(app);
        if (d && d->buffer.cursor == d->buffer.anchor) {
            place_caret_at(app, x, y);
            app.input.drag.reset();
        }
    }
    // Wherever the press lands, text area or not.
    open_popup(app, context_menu_items(), x, y);
}

// A left or middle press on a region, one handler per action (the
// window's own controls have theirs in mouse_chrome.cpp).
void press(App& app, const hit::RunCommand& a, const RegionPress&) {
    // A pane's own control (its banner) acts on that pane's document,
    // whichever pane had the focus.
    if (a.pane && find_pane(app.split_tree, *a.pane)) app.active_pane = *a.pane;
    run_command(app, a.kind, a.arg);
}
void press(App& app, const hit::SelectTab& a, const RegionPress& p) {
    press_tab(app, a, p.button);
}
void press(App& app, const hit::CloseTab& a, const RegionPress&) {
    close_document(app, a.document, CloseMode::Ask);
}
void press(App& app, const hit::TreeEntry& a, const RegionPress&) {
    press_tree_entry(app, a);
}
void press(App& app, const hit::OutlineEntry& a, const RegionPress&) {
    if (a.part == 1) {
        auto& collapsed = app.panels.collapsed_headings;
        if (collapsed.erase(a.line) == 0) collapsed.insert(a.line);
    } else {
        jump_to_line(app, a.line);
    }
}
void press(App& app, const hit::OverlayItem& a, const RegionPress&) {
    if (!app.modal.overlay) return;
    app.modal.overlay->selected = a.row;
    if (a.row < app.modal.overlay->items.size()) overlay_accept(app);
}
void press(App& app, const hit::ResizeTree&, const RegionPress&) {
    app.input.drag = drag::TreeWidth{};
}
void press(App& app, const hit::ResizeOutline&, const RegionPress&) {
    app.input.drag = drag::OutlineWidth{};
}
void press(App& app, const hit::Scrollbar& a, const RegionPress&) {
    app.input.drag = drag::ScrollThumb{a.document};
    // The view jumps to the pressed place at once.
    on_cursor_moved(app, app.input.mouse_x, app.input.mouse_y);
}
void press(App& app, const hit::Splitter& a, const RegionPress&) {
    app.input.drag = drag::SplitRatio{a.index};
}

}  // namespace

bool mouse_modal(const App& app) {
    return app.modal.menu.has_value() ||
           (app.modal.overlay.has_value() && !is_find_kind(app.modal.overlay->kind));
}

void open_popup(App& app, std::span<const MenuItem> items, double x, double y) {
    OpenMenu menu;
    menu.origin = PopupMenu{};
    menu.items = items;
    menu.x = saturating_cast<int32_t>(x);
    menu.y = saturating_cast<int32_t>(y);
    app.modal.menu = menu;
}

void press_region(App& app, const HitRegion& region, MouseButton button) {
    const RegionPress p{region.rect, button};
    // No fallback: an action without its overload does not compile.
    std::visit([&](const auto& a) { press(app, a, p); }, region.action);
}

void on_mouse_button(App& app, MouseButton button) {
    if (button == MouseButton::Other) return;
    arm_session_deadline(app);
    app.timers.hover_start.reset();  // a press hides the tooltip
    const double x = app.input.mouse_x, y = app.input.mouse_y;
    const bool modal = mouse_modal(app);
    if (!modal) {
        if (auto pane = find_rect_containing(app.frame.pane_rects, x, y)) app.active_pane = *pane;
    }

    // The region is copied: its action may repaint or replace the list.
    const HitRegion* top = region_at(app.frame.hit_regions, x, y);
    if (top != nullptr) {
        const HitRegion region = *top;
        if (button != MouseButton::Right)
            press_region(app, region, button);
        else if (modal)
            app.modal.menu.reset();
        else
            std::visit([&](const auto& a) { right_press(app, a); }, region.action);
    } else if (button != MouseButton::Right) {
        click_in_text(app, x, y);
    } else if (modal) {
        app.modal.menu.reset();
    } else {
        right_press_outside(app);
    }
    update_title(app);
    request_redraw(app);
}

}  // namespace tsry
