// Palette: the nine colours every painter takes, chosen afresh each frame from
// the theme setting, and the weighted colour mixes the painters share.
#pragma once

#include <cstdint>
#include <string_view>

namespace tsry {

struct Settings;

struct Palette {
    uint32_t bg = 0;         // window background, text field fill (0x00RRGGBB)
    uint32_t panel = 0;      // menu bar, tree, outline and status bar background
    uint32_t card = 0;       // cards, popups, tooltips, bordered buttons at rest
    uint32_t text = 0;       // ordinary text and labels, access-key underlines
    uint32_t muted = 0;      // secondary text: headers, hints, shortcuts, icons
    uint32_t accent = 0;     // the accent colour from the settings
    uint32_t hover = 0;      // code-block line background in editor panes
    uint32_t selection = 0;  // selected-text background in editor panes
    uint32_t border = 0;     // lines, separators, borders
    bool is_light = false;   // light palette; selects the weights of the theme mixes

    friend bool operator==(const Palette&, const Palette&) = default;
};

// The light or dark palette with the given accent.
Palette light_palette(uint32_t accent);
Palette dark_palette(uint32_t accent);

// Theme rule on the exact, case-sensitive theme text: "light" is light,
// "system" follows system_light, anything else is dark.
Palette palette_for(std::string_view theme, bool system_light, uint32_t accent);

// The same from the settings: theme, system_light and accent_color.
Palette palette_for(const Settings& settings);

// round(a × wa + b × wb) per channel in single precision, halves away from
// zero; top byte 0. The weights are meant to sum to 1.
uint32_t mix(uint32_t a, uint32_t b, float wa, float wb);

// base mixed toward text: 0.91/0.09 on dark, 0.93/0.07 on light.
uint32_t hover_fill(const Palette& palette, uint32_t base);

// base mixed toward accent: 0.76/0.24 on dark, 0.70/0.30 on light.
uint32_t selected_fill(const Palette& palette, uint32_t base);

// Colours outside the palette, used by the widgets.
inline constexpr uint32_t danger_fill = 0xC4504A;          // danger button
inline constexpr uint32_t danger_fill_hovered = 0xD2655F;  // danger button under the pointer

// The label colour on an accent-filled button: dark on a bright fill
// (0.299 R + 0.587 G + 0.114 B above 150), else white.
uint32_t label_on_fill(uint32_t fill);

}  // namespace tsry
