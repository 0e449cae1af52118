// The menus' rows: the five bar menus and the popup menus as fixed tables of
// commands, the shortcut text a row shows and a bar menu's first enabled row.
// Painting the open menu is paint/menus.h.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ui/state/app.h"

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
std::string_view menu_shortcut_text(const Keymap& keymap, const MenuItem& item);

// The first enabled row of a bar menu (0-4), if any.
std::optional<size_t> first_enabled_item(const Tabs& tabs, const WorkspaceState& workspace,
                                         size_t menu);

}  // namespace tsry
