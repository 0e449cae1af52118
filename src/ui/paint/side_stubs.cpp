// Not built yet: the side panels, overlays and menus paint nothing.
#include "ui/app/app.h"
#include "ui/paint/menus.h"
#include "ui/paint/overlays.h"
#include "ui/paint/panels.h"

namespace tsry {

// The parameters are left unnamed because each body ignores them, so a call to any of these three
// painters draws nothing and changes no state.
void paint_tree_panel(App&, DrawContext&, uint32_t, uint32_t, uint32_t) {}
void paint_outline_panel(App&, DrawContext&, uint32_t, uint32_t, uint32_t, uint32_t) {}
void paint_overlays(App&, DrawContext&, Rect, uint32_t) {}

// Each menu list is a default-constructed span of size zero, so a loop over it runs no times.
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
