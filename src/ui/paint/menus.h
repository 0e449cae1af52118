// The menus: the bar menus and popup menus with their fixed item tables, and
// the painting of the open one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "render/canvas/rect.h"
#include "ui/app/app.h"
#include "ui/gui/draw_context.h"

namespace tsry {

// One menu of the menu bar: its title, access key and rows.
struct BarMenuInfo {
    std::string_view title;       // "File", "Edit", …
    std::string_view access_key;  // "f", "e", …: Alt with it opens the menu
    std::span<const MenuItem> items;
};

std::span<const BarMenuInfo> menu_bar();
std::span<const MenuItem> context_menu_items();  // a right press in an editor
std::span<const MenuItem> tab_menu_items();      // a right press on a tab
std::span<const MenuItem> tree_menu_items();     // a right press on a tree row
std::span<const MenuItem> heading_menu_items();  // the toolbar's heading button

// The shortcut text a menu row shows: the key map's entry for the command
// when it has one (possibly empty), else the default shortcut.
std::string_view menu_shortcut_text(const App& app, const MenuItem& item);

// Paints the open menu above everything else and pushes its regions: the
// whole window dismisses, the popup absorbs, enabled rows run their command.
void paint_menu_popup(const App& app, DrawContext& c, uint32_t window_width,
                      uint32_t window_height);

}  // namespace tsry
