// Not built yet: the menus are empty and paint nothing.
#include "ui/paint/menus.h"

namespace tsry {

std::span<const BarMenuInfo> menu_bar() {
    return {};
}
std::span<const MenuItem> context_menu_items() {
    return {};
}
std::span<const MenuItem> tab_menu_items() {
    return {};
}
std::span<const MenuItem> tree_menu_items() {
    return {};
}
std::span<const MenuItem> heading_menu_items() {
    return {};
}
void paint_menu_popup(App&, DrawContext&, uint32_t, uint32_t) {}

}  // namespace tsry
