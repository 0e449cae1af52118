// label: canvas
// links: tsry_config
#include "ui/gui/palette.h"

#include <gtest/gtest.h>

#include "core/config/settings.h"

namespace tsry {
namespace {

// The theme string is matched exactly. Only "light", and "system" when the system is light, give
// the light palette. Capitals, a trailing space or an empty string all fall back to dark. The
// accent passes through unchanged whatever the theme.
TEST(Palette, ThemeRuleIsExactAndCaseSensitive) {
    const struct {
        const char* theme;
        bool system_light;
        bool light;
    } cases[] = {
        {"light", false, true}, {"light", true, true},    {"dark", true, false},
        {"system", true, true}, {"system", false, false}, {"Light", true, false},
        {"", true, false},      {"System", true, false},  {"light ", true, false},
    };
    for (const auto& c : cases) {
        const Palette p = palette_for(c.theme, c.system_light, 0x123456);
        EXPECT_EQ(p.is_light, c.light) << '"' << c.theme << '"' << c.system_light;
        EXPECT_EQ(p.bg, c.light ? 0xFAF8F4u : 0x211E1Bu) << c.theme;
        EXPECT_EQ(p.accent, 0x123456u);
    }
}

TEST(Palette, LightAndDarkValues) {
    // The accent argument shows up as the sixth value and is_light as the last. Every other value
    // is fixed per theme.
    EXPECT_EQ(light_palette(0xD9AA72), (Palette{0xFAF8F4, 0xF1EDE6, 0xFFFFFF, 0x302B26, 0x827669,
                                                0xD9AA72, 0xEEE7DD, 0xE2CDB2, 0xE3DCD2, true}));
    EXPECT_EQ(dark_palette(0xD9AA72), (Palette{0x211E1B, 0x29241F, 0x332C25, 0xE9E2D6, 0x92877B,
                                               0xD9AA72, 0x302B26, 0x554332, 0x3C342C, false}));
}

// palette_for(Settings) reads system_light on each call, so when the system turns dark the result
// follows without any settings change. A lowercase "#rrggbb" accent parses to its hex value.
TEST(Palette, FromSettingsFollowsTheSystemFlagAndAccent) {
    Settings s;
    s.theme = "system";
    s.system_light = true;
    s.accent = "#4a90d9";
    EXPECT_EQ(palette_for(s).bg, 0xFAF8F4u);
    EXPECT_EQ(palette_for(s).accent, 0x4A90D9u);
    s.system_light = false;  // the system turned dark; no settings change
    EXPECT_EQ(palette_for(s).bg, 0x211E1Bu);

    // An accent that does not parse falls back to 0xD9AA72 in both themes.
    s.accent = "not hex";
    s.theme = "light";
    EXPECT_EQ(palette_for(s).accent, 0xD9AA72u);
    s.theme = "dark";
    EXPECT_EQ(palette_for(s).accent, 0xD9AA72u);
}

// Each channel is wa·a + wb·b with halves rounded up. For example, 0 and 255 at 0.5 each give
// 127.5, which becomes 128 (0x80). For the fourth case the red channel is 0xE9·0.2 + 0x3C·0.8 =
// 46.6 + 48 = 94.6, which becomes 95 (0x5F). Bits above the 24 colour bits are dropped.
TEST(Palette, MixRoundsHalvesAwayFromZero) {
    const struct {
        uint32_t a, b;
        float wa, wb;
        uint32_t want;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0.5f, 0.5f, 0x808080},     {0xFF0000, 0x0000FF, 0.5f, 0.5f, 0x800080},
        {0xFF123456, 0x00123456, 1.0f, 0.0f, 0x123456},  // top byte dropped
        {0xE9E2D6, 0x3C342C, 0.20f, 0.80f, 0x5F574E},   {0x000000, 0xFFFFFF, 0.0f, 1.0f, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mix(c.a, c.b, c.wa, c.wb), c.want) << std::hex << c.a << " " << c.b;
    }
}

TEST(Palette, HoverAndSelectedFillsUseTheThemeWeights) {
    const Palette dark = dark_palette(0xD9AA72);
    const Palette light = light_palette(0xD9AA72);
    // Hover moves a fill toward the text colour and selection moves it toward the accent. The
    // weights depend on the theme, as the explicit mix checks below spell out.
    EXPECT_EQ(hover_fill(dark, 0x29241F), 0x3A352Fu);
    EXPECT_EQ(selected_fill(light, 0xF1EDE6), 0xEAD9C3u);
    EXPECT_EQ(hover_fill(light, light.panel), mix(light.panel, light.text, 0.93f, 0.07f));
    EXPECT_EQ(selected_fill(dark, dark.panel), mix(dark.panel, dark.accent, 0.76f, 0.24f));
}

TEST(Palette, LabelOnFillPicksDarkOnBrightFills) {
    // The result is either dark ink (0x1D1A17) or white, chosen by luma. 140 and 149.7 (pure
    // green) get white, while 160 gets dark, so the cut lies above 149.7 and at or below 160.
    EXPECT_EQ(label_on_fill(0xD9AA72), 0x1D1A17u);
    EXPECT_EQ(label_on_fill(0x4A50C4), 0xFFFFFFu);
    EXPECT_EQ(label_on_fill(0x8C8C8C), 0xFFFFFFu);  // luma 140
    EXPECT_EQ(label_on_fill(0xA0A0A0), 0x1D1A17u);  // luma 160
    EXPECT_EQ(label_on_fill(0x00FF00), 0xFFFFFFu);  // pure green: luma 149.7
}

}  // namespace
}  // namespace tsry
