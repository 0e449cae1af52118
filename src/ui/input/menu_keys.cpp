// Keyboard navigation in an open menu.
#include <vector>

#include "render/canvas/saturate.h"
#include "ui/commands/commands.h"
#include "ui/commands/menus.h"
#include "ui/input/keys.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

// The frame's title region of bar menu i.
const HitRegion* title_region(const FrameHits& frame, size_t menu) {
    // Scans the last frame's hit regions in order and returns the first MenuTitle with this index;
    // null when the frame painted no such title.
    for (const HitRegion& r : frame.hit_regions) {
        const auto* t = std::get_if<chrome::MenuTitle>(&r.action);
        if (t != nullptr && t->menu == menu) return &r;
    }
    return nullptr;
}

// Collects the indices into menu.items of rows that carry a command that command_enabled accepts;
// rows without a command are never highlighted by the arrow keys.
std::vector<size_t> enabled_rows(const Tabs& tabs, const WorkspaceState& workspace,
                                 const OpenMenu& menu) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].command && command_enabled(tabs, workspace, menu.items[i].command->kind))
            rows.push_back(i);
    return rows;
}

// The next (or previous) enabled row with wrap-around; the first (or last)
// when the highlight is on none of them.
std::optional<size_t> step(const std::vector<size_t>& rows, std::optional<size_t> at,
                           bool forward) {
    if (rows.empty()) return std::nullopt;
    // With rows {1, 3, 4}: forward from 4 gives rows[(2+1)%3] = 1, and backward from 1 gives
    // rows[(0+3-1)%3] = 4. When at is empty or not among the rows, the loop finds nothing and
    // falls through.
    for (size_t k = 0; at && k < rows.size(); ++k) {
        if (rows[k] != *at) continue;
        return forward ? rows[(k + 1) % rows.size()] : rows[(k + rows.size() - 1) % rows.size()];
    }
    return forward ? rows.front() : rows.back();
}

// What a key of an open menu works on.
struct MenuKeys {
    ModalState& modal;
    const FrameHits& frame;
    const Tabs& tabs;
    const WorkspaceState& workspace;
    Effects& fx;
};

bool menu_named_key(MenuKeys& k, const std::string& name) {
    OpenMenu& menu = *k.modal.menu;
    // A modifier pressed alone is taken and leaves the menu open, so the key that follows it still
    // reaches the menu.
    if (name == "Alt" || name == "AltGraph" || name == "Control" || name == "Shift" ||
        name == "Super")
        return true;
    if (name == "Enter") {
        // The row is copied out first because reset destroys the open menu, which menu refers to.
        std::optional<MenuItem> item;
        if (menu.highlight && *menu.highlight < menu.items.size())
            item = menu.items[*menu.highlight];
        k.modal.menu.reset();
        if (item && item->command) k.fx.commands.push_back(*item->command);
        return true;
    }
    if (name == "ArrowDown" || name == "ArrowUp") {
        menu.highlight =
            step(enabled_rows(k.tabs, k.workspace, menu), menu.highlight, name == "ArrowDown");
        return true;
    }
    if (name == "ArrowLeft" || name == "ArrowRight") {
        const auto* bar = std::get_if<BarMenu>(&menu.origin);
        // A popup menu has no neighbours, so it closes and the arrow is not taken; it goes on
        // along the rest of the chain.
        if (bar == nullptr) {
            k.modal.menu.reset();
            return false;
        }
        size_t count = menu_bar().size();
        // Wraps around the bar: with 5 menus, Left from index 0 gives (0+5-1)%5 = 4, and Right
        // from 4 gives 0.
        size_t next =
            name == "ArrowLeft" ? (bar->index + count - 1) % count : (bar->index + 1) % count;
        // If the frame painted no title for the next menu, nothing opens and the current menu
        // stays open, but the key is still taken.
        open_bar_menu(k.modal, k.frame, next, first_enabled_item(k.tabs, k.workspace, next));
        return true;
    }
    if (name == "Escape") {
        k.modal.menu.reset();
        return true;
    }
    // Any other named key closes the menu and is not taken, so it continues along the chain.
    k.modal.menu.reset();
    return false;
}

}  // namespace

bool open_bar_menu(ModalState& modal, const FrameHits& frame, size_t menu,
                   std::optional<size_t> highlight) {
    auto bar = menu_bar();
    // The index is checked against the bar before the titles are searched, so an index with no
    // menu fails like an unpainted title.
    const HitRegion* title = menu < bar.size() ? title_region(frame, menu) : nullptr;
    if (title == nullptr) return false;
    OpenMenu open;
    open.origin = BarMenu{static_cast<uint8_t>(menu)};
    open.highlight = highlight;
    open.items = bar[menu].items;
    open.x = title->rect.x;
    // The menu opens at the title's left edge, just below its bottom.
    open.y = clamp_coord(rect_bottom(title->rect));
    modal.menu = open;
    return true;
}

bool menu_key(ModalState& modal, const FrameHits& frame, const Tabs& tabs,
              const WorkspaceState& workspace, Effects& fx, const Key& key) {
    if (!modal.menu) return false;
    bool taken = false;
    if (const auto* named = std::get_if<NamedKey>(&key)) {
        MenuKeys k{modal, frame, tabs, workspace, fx};
        taken = menu_named_key(k, named->name);
    } else {
        // A character goes on to the rest of the chain.
        modal.menu.reset();
    }
    // A redraw is requested even when the key is not taken, because the menu may have just closed.
    fx.redraw = true;
    return taken;
}

}  // namespace tsry
