// label: overlay_lists
// The settings page: its sizes in tall and short windows, and every control
// drawn from the settings (theme segment, accent ring, switches, steppers,
// font buttons, the shortcuts button, close and done).
#include <gtest/gtest.h>

#include "overlays_fixture.h"

namespace tsry {
namespace {

using overlays_test::OverlayPaint;

TEST(SettingsPageSizes, CompactBelowTheThresholdAndClampedRowsAbove) {
    struct Case {
        uint32_t height;
        bool compact;
        uint32_t row, control, toggle;
    };
    // 637 and 638 bracket the compact threshold at scale 1. The row grows from 34 to 38 between
    // 638 and 800 and then stays at 38 up to 2000, while `control` stays at 30.
    for (Case k :
         {Case{600, true, 26, 23, 26}, Case{637, true, 26, 23, 26}, Case{638, false, 34, 30, 46},
          Case{800, false, 38, 30, 50}, Case{2000, false, 38, 30, 50}}) {
        SettingsPageSizes z = settings_page_sizes(1.0f, k.height);
        EXPECT_EQ(z.compact, k.compact) << k.height;
        EXPECT_EQ(z.row, k.row) << k.height;
        EXPECT_EQ(z.control, k.control) << k.height;
        EXPECT_EQ(z.toggle, k.toggle) << k.height;
    }
    // At scale 2 the threshold doubles too.
    EXPECT_TRUE(settings_page_sizes(2.0f, 1200).compact);
    // 1200 is below 2×638 and stays compact, and 1400 gives a row of 2×38 = 76.
    EXPECT_EQ(settings_page_sizes(2.0f, 1400).row, 76u);
}

TEST(SettingsPageSizes, StepperNumbersInTheirShortestForm) {
    // Whole values lose their fraction, 17.5 keeps one decimal, and 10000 is written out in full.
    EXPECT_EQ(stepper_number(18.0f), "18");
    EXPECT_EQ(stepper_number(17.5f), "17.5");
    EXPECT_EQ(stepper_number(920.0f), "920");
    EXPECT_EQ(stepper_number(10000.0f), "10000");
}

TEST_F(OverlayPaint, SettingsPagePushesEveryControlInOrder) {
    open(ov::SettingsPage{});
    paint(1200, 800);
    // The whole window closes the page, and so do × and Done.
    ASSERT_FALSE(hits.hit_regions.empty());
    EXPECT_EQ(hits.hit_regions[0].rect, (Rect{0, 0, 1200, 800}));
    // Three Dismiss regions: the full-window catcher, the × button and Done.
    EXPECT_EQ(chrome<chrome::Dismiss>().size(), 3u);

    auto themes = chrome<chrome::SetTheme>();
    // The segments are pushed left to right, Light first and System third.
    ASSERT_EQ(themes.size(), 3u);
    EXPECT_EQ(themes[0].second.theme, ThemeChoice::Light);
    EXPECT_EQ(themes[2].second.theme, ThemeChoice::System);

    std::vector<uint32_t> swatches;
    for (auto& [r, a] : chrome<chrome::AccentSwatch>()) swatches.push_back(a.colour);
    // The swatches come in this fixed order, and the fixture's accent matches the first one.
    EXPECT_EQ(swatches, (std::vector<uint32_t>{0xD9AA72, 0xE8864A, 0xD9534F, 0xD96AA0, 0x9B7ED8,
                                               0x5B9BD5, 0x4FB3A5, 0x7FB069}));

    std::vector<SettingKey> fonts_keys;
    for (auto& [r, a] : chrome<chrome::OpenFontChooser>()) fonts_keys.push_back(a.key);
    EXPECT_EQ(fonts_keys, (std::vector<SettingKey>{SettingKey::InterfaceFont,
                                                   SettingKey::EditorFont, SettingKey::CodeFont}));

    std::vector<std::pair<int32_t, SettingKey>> steps;
    for (auto& [r, a] : chrome<chrome::Stepper>()) steps.emplace_back(a.step, a.key);
    // Each stepper pushes its minus before its plus, with font size before max width.
    EXPECT_EQ(steps, (std::vector<std::pair<int32_t, SettingKey>>{{-1, SettingKey::FontSize},
                                                                  {1, SettingKey::FontSize},
                                                                  {-1, SettingKey::MaxWidth},
                                                                  {1, SettingKey::MaxWidth}}));

    std::vector<SettingKey> toggles;
    for (auto& [r, a] : chrome<chrome::SettingsToggle>()) toggles.push_back(a.key);
    EXPECT_EQ(toggles, (std::vector<SettingKey>{SettingKey::ShowMarkers, SettingKey::Typewriter,
                                                SettingKey::Autosave}));
    auto menu = chrome<chrome::MenuCommand>();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].second.kind, CommandKind::Keymap);
    // The flag is expected to be off again once painting has returned.
    EXPECT_FALSE(hits.popup_painting);  // set only while the page paints
}

// A point inside a segment, left of its centred label.
uint32_t segment_fill(const OverlayPaint& t, Rect seg) {
    // Three pixels in from the left edge at mid-height, clear of the centred label, so only the
    // segment fill is read.
    return t.px(seg.x + 3, seg.y + seg.h / 2);
}

TEST_F(OverlayPaint, SettingsPageThemeSegmentFollowsTheSettingText) {
    const Palette& p = palette;
    // The chosen segment is the accent mixed 40/60 with the card, and every other segment shows
    // the background.
    const uint32_t chosen = mix(p.accent, p.card, 0.4f, 0.6f);
    struct Case {
        std::string theme;
        int selected;  // -1: none
    };
    // The theme text is matched exactly, so "Dark" selects no segment.
    for (const Case& k : {Case{"dark", 1}, Case{"system", 2}, Case{"light", 0}, Case{"Dark", -1}}) {
        h.app.config.settings.theme = k.theme;
        // With the system reported as light, "system" still marks the System segment and not the
        // Light one, so the selection follows the setting text.
        h.app.config.settings.system_light = true;  // the system's theme does not matter
        open(ov::SettingsPage{});
        paint(1200, 800);
        auto themes = chrome<chrome::SetTheme>();
        ASSERT_EQ(themes.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(segment_fill(*this, themes[i].first), i == k.selected ? chosen : p.bg)
                << k.theme << " segment " << i;
    }
}

TEST_F(OverlayPaint, SettingsPageRingsTheCurrentAccentOnly) {
    // "#123456" matches no swatch, so no ring should be drawn.
    for (std::string accent : {"#d9aa72", "#5b9bd5", "#123456"}) {
        h.app.config.settings.accent = accent;
        open(ov::SettingsPage{});
        paint(1200, 800);
        for (auto& [r, a] : chrome<chrome::AccentSwatch>()) {
            // Between the outer ring (4 px out) and the inner gap (2 px out).
            const uint32_t ring = px(r.x - 3, r.y + r.h / 2);
            const uint32_t centre = px(r.x + r.w / 2, r.y + r.h / 2);
            EXPECT_EQ(centre, a.colour);
            // The ring pixel takes the swatch colour only for the current accent, and the card
            // colour otherwise.
            EXPECT_EQ(ring,
                      a.colour == accent_color(h.app.config.settings) ? a.colour : palette.card)
                << accent << " swatch " << std::hex << a.colour;
        }
    }
}

TEST_F(OverlayPaint, SettingsPageSwitchesShowTheirSettings) {
    h.app.config.settings.show_markers = true;
    h.app.config.settings.typewriter = false;
    h.app.config.settings.autosave = true;
    open(ov::SettingsPage{});
    paint(1200, 800);
    auto rows = chrome<chrome::SettingsToggle>();
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<bool> on = {true, false, true};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Rect r = rows[i].first;
        // The track's middle column, between the knob's two places.
        const uint32_t track = px(rect_right(r) - 58 + 20, r.y + r.h / 2);
        EXPECT_EQ(track == palette.accent, on[i]) << i;
        EXPECT_EQ(r.h, 50u);  // 38 + 12 in an 800-pixel window
    }
}

TEST_F(OverlayPaint, SettingsPageInAShortWindowIsCompact) {
    open(ov::SettingsPage{});
    // 600 is below the 638 threshold, so toggles are 26 px and steppers 23 px high, as in the size
    // table.
    paint(1200, 600);
    for (auto& [r, a] : chrome<chrome::SettingsToggle>()) EXPECT_EQ(r.h, 26u);
    for (auto& [r, a] : chrome<chrome::Stepper>()) EXPECT_EQ(r.h, 23u);
}

}  // namespace
}  // namespace tsry
