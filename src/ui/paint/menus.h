// The menus: the bar menus and popup menus with their fixed item tables, and
// the painting of the open one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/app/app.h"
#include "ui/gui/draw_context.h"

namespace tsry {

// One menu of the menu bar: its title, access key and rows.
struct BarMenuInfo {
    std::string_view title;       // "File", "Edit", …
    std::string_view access_key;  // "f", "e", …
    std::span<const MenuItem> items;
};

std::span<const BarMenuInfo> menu_bar();
std::span<const MenuItem> context_menu_items();
std::span<const MenuItem> tab_menu_items();
std::span<const MenuItem> tree_menu_items();
std::span<const MenuItem> heading_menu_items();

// Paints the open menu above everything else and pushes its regions.
void paint_menu_popup(App& app, DrawContext& c, uint32_t window_width, uint32_t window_height);

}  // namespace tsry
