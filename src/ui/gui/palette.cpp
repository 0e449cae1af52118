// The two palettes, the theme rule and the shared colour mixes.
#include "ui/gui/palette.h"

#include <algorithm>
#include <cmath>

#include "core/config/settings.h"

namespace tsry {

Palette light_palette(uint32_t accent) {
    return Palette{.bg = 0xFAF8F4,
                   .panel = 0xF1EDE6,
                   .card = 0xFFFFFF,
                   .text = 0x302B26,
                   .muted = 0x827669,
                   .accent = accent,
                   .hover = 0xEEE7DD,
                   .selection = 0xE2CDB2,
                   .border = 0xE3DCD2,
                   .is_light = true};
}

Palette dark_palette(uint32_t accent) {
    return Palette{.bg = 0x211E1B,
                   .panel = 0x29241F,
                   .card = 0x332C25,
                   .text = 0xE9E2D6,
                   .muted = 0x92877B,
                   .accent = accent,
                   .hover = 0x302B26,
                   .selection = 0x554332,
                   .border = 0x3C342C,
                   .is_light = false};
}

// The comparisons are exact: "Light" or "SYSTEM" gives dark, as does "system" with system_light
// false.
Palette palette_for(std::string_view theme, bool system_light, uint32_t accent) {
    const bool light = theme == "light" || (theme == "system" && system_light);
    return light ? light_palette(accent) : dark_palette(accent);
}

Palette palette_for(const Settings& settings) {
    return palette_for(settings.theme, settings.system_light, accent_color(settings));
}

// Shifts 16, 8 and 0 take red, green and blue; input bits above 23 are ignored, so the result's
// top byte stays 0.
uint32_t mix(uint32_t a, uint32_t b, float wa, float wb) {
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        // The sum is rounded and then clamped, so weights summing above 1 cannot overflow into the
        // next channel; mix(0xFF0000, 0, 0.5f, 0.5f) gives red 127.5, which rounds to 128, so
        // 0x800000.
        const long v = std::lround(ca * wa + cb * wb);
        out |= static_cast<uint32_t>(std::clamp(v, 0L, 255L)) << shift;
    }
    return out;
}

// For example, the dark bg 0x211E1B mixed toward text 0xE9E2D6 gives red 33·0.91+233·0.09=51,
// green 47.64→48 and blue 43.83→44, so 0x33302C.
uint32_t hover_fill(const Palette& palette, uint32_t base) {
    return palette.is_light ? mix(base, palette.text, 0.93f, 0.07f)
                            : mix(base, palette.text, 0.91f, 0.09f);
}

uint32_t selected_fill(const Palette& palette, uint32_t base) {
    return palette.is_light ? mix(base, palette.accent, 0.70f, 0.30f)
                            : mix(base, palette.accent, 0.76f, 0.24f);
}

uint32_t label_on_fill(uint32_t fill) {
    const float r = static_cast<float>((fill >> 16) & 0xFF);
    const float g = static_cast<float>((fill >> 8) & 0xFF);
    const float b = static_cast<float>(fill & 0xFF);
    // For example, white gives a brightness of 255, which is above 150, so the label is dark
    // 0x1D1A17; pure red 0xFF0000 gives 76.2, so the label is white.
    return 0.299f * r + 0.587f * g + 0.114f * b > 150.0f ? 0x1D1A17 : 0xFFFFFF;
}

}  // namespace tsry
