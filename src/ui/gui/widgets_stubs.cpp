// Not built yet: the widgets draw nothing but still push their regions.
#include "ui/gui/widgets.h"

namespace tsry {

// Draws nothing but pushes the button's action, so clicks are still routed.
void draw_button(DrawContext& c, std::string_view, Rect rect, HitAction action, ButtonStyle,
                 uint8_t, bool) {
    push(c, rect, std::move(action));
}
void draw_shadow(DrawContext&, Rect) {}
Rect modal_card(DrawContext& c, uint32_t w, uint32_t h, float, uint32_t) {
    // The whole window is the card, and its Absorb region covers all of it.
    Rect r{0, 0, w, h};
    push(c, r, hit::Chrome{chrome::Absorb{}});
    return r;
}
int32_t settings_toggle_row(DrawContext& c, int32_t x, uint32_t width, int32_t y, uint32_t height,
                            std::string_view, std::optional<std::string_view>, SettingKey key,
                            bool) {
    // The toggle's region spans the row's full width and height.
    push(c, Rect{x, y, width, height}, hit::Chrome{chrome::SettingsToggle{key}});
    return y + static_cast<int32_t>(height);
}
void text_field(DrawContext& c, Rect rect, std::string_view, std::string_view,
                std::optional<uint64_t>, bool, chrome::TextField action) {
    push(c, rect, hit::Chrome{action});
}
TabLayout tab_layout(float, uint64_t, uint64_t, uint32_t available_width) {
    // Every tab layout starts at index 0 with one tab the full available width.
    return TabLayout{0, 1, available_width};
}

}  // namespace tsry
