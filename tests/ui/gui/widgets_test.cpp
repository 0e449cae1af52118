// label: documents
// The shared widgets drawn into a real canvas with the interface fonts:
// button fills, hover and label colours, the modal card's placement, shadow
// and absorbing region, the settings switch, the text field's caret in long
// texts, the tab strip arithmetic, and widths that stay non-negative at a
// large scale.
#include "ui/gui/widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "support/ui_fonts_suite.h"

namespace tsry {
namespace {

using Pointer = std::optional<std::pair<double, double>>;

class Widgets : public UiFontsSuite {
  protected:
    // A canvas of the given size cleared to the background.
    void canvas(uint32_t w, uint32_t h) {
        resize_framebuffer(fb, w, h);
        fill_rect(fb, Rect{0, 0, w, h}, palette.bg);
    }
    DrawContext ctx(float scale, Pointer pointer = std::nullopt) {
        return DrawContext{fb,    *fonts,  texts, measures, hits,  "Segoe UI",
                           scale, palette, false, false,    false, pointer};
    }
    uint32_t px(int32_t x, int32_t y) const { return fb.pixels[x + y * fb.width]; }

    // Pixels of area equal to colour.
    size_t count(Rect area, uint32_t colour) const {
        size_t n = 0;
        for (int64_t y = area.y; y < rect_bottom(area); ++y)
            for (int64_t x = area.x; x < rect_right(area); ++x)
                n += px(static_cast<int32_t>(x), static_cast<int32_t>(y)) == colour;
        return n;
    }

    // Columns of area that hold a vertical run of at least run pixels of
    // colour: the caret "│" is the only glyph of the field texts here that
    // reaches above the x-height and below the baseline.
    std::vector<int32_t> tall_columns(Rect area, uint32_t colour, int32_t run) const {
        std::vector<int32_t> cols;
        for (int64_t x = area.x; x < rect_right(area); ++x) {
            int32_t len = 0, best = 0;
            for (int64_t y = area.y; y < rect_bottom(area); ++y) {
                len = px(static_cast<int32_t>(x), static_cast<int32_t>(y)) == colour ? len + 1 : 0;
                best = std::max(best, len);
            }
            if (best >= run) cols.push_back(static_cast<int32_t>(x));
        }
        return cols;
    }

    Framebuffer fb;
    UiTextCache texts;
    MeasureCache measures;
    FrameHits hits;
    Palette palette = dark_palette(0xD9AA72);
};

// bg after n layers of the shadow's black at alpha 3.
uint32_t shadowed(uint32_t colour, int layers) {
    for (int k = 0; k < layers; ++k) colour = blend_pixel(colour, 0x000000, 3);
    return colour;
}

TEST_F(Widgets, PlainButtonFillsOnHoverAndPushesItsRegion) {
    const Rect rect{20, 20, 200, 60};
    const struct {
        Pointer pointer;
        bool hot;
    } cases[] = {
        {std::pair{21.0, 21.0}, true},   {std::pair{219.5, 79.5}, true},
        {std::pair{220.0, 50.0}, false}, {std::pair{100.0, 80.0}, false},
        {std::nullopt, false},
    };
    for (const auto& k : cases) {
        canvas(300, 120);
        hits = {};
        DrawContext c = ctx(2, k.pointer);
        draw_button(c, "Hill", rect, hit::RunCommand{CommandKind::New, 0}, ButtonStyle::Plain,
                    kRegular, LabelAlign::Centre);
        SCOPED_TRACE(k.hot);
        // Above the label box (its top is 20 + (60 - 39) / 2).
        EXPECT_EQ(px(120, 22), k.hot ? palette.border : palette.bg);
        EXPECT_EQ(px(120, 19), palette.bg);
        // The label is muted at rest and in the text colour under the pointer.
        EXPECT_GT(count(rect, k.hot ? palette.text : palette.muted), 0u);
        EXPECT_EQ(count(rect, k.hot ? palette.muted : palette.text), 0u);
        ASSERT_EQ(hits.hit_regions.size(), 1u);
        EXPECT_EQ(hits.hit_regions[0].rect, rect);
        EXPECT_EQ(hits.hit_regions[0].action, HitAction(hit::RunCommand{CommandKind::New, 0}));
    }
}

TEST_F(Widgets, BorderedButtonShowsHoverOnlyWhereTheHoverRuleAllows) {
    const Rect rect{20, 20, 200, 60};
    const uint32_t ring = mix(palette.text, palette.border, 0.20f, 0.80f);
    const struct {
        const char* what;
        bool overlay, find_bar, popup, inside, hot;
    } cases[] = {
        {"at rest", false, false, false, false, false},
        {"hovered", false, false, false, true, true},
        {"modal overlay open", true, false, false, true, false},
        {"painted by the overlay", true, false, true, true, true},
        {"find bar open", true, true, false, true, true},
    };
    for (const auto& k : cases) {
        canvas(300, 120);
        hits = {};
        hits.popup_painting = k.popup;
        DrawContext c = ctx(2, k.inside ? Pointer{std::pair{120.0, 50.0}} : Pointer{});
        c.overlay_open = k.overlay;
        c.find_bar = k.find_bar;
        draw_button(c, "Cancel", rect, chrome::DialogButton{DialogAction::Escape},
                    ButtonStyle::Bordered, kRegular, LabelAlign::Centre);
        SCOPED_TRACE(k.what);
        EXPECT_EQ(px(120, 20), ring);
        EXPECT_EQ(px(120, 22), k.hot ? palette.border : palette.card);
    }
}

TEST_F(Widgets, AccentButtonLabelFollowsTheRestingAccent) {
    const Rect rect{20, 20, 200, 60};
    const struct {
        uint32_t accent;
        bool hot;
        uint32_t fill, label;
    } cases[] = {
        {0xD9AA72, false, 0xD9AA72, 0x1D1A17},  // luminance about 177
        {0xD9AA72, true, 0xE1BB8E, 0x1D1A17},
        {0x3060A0, false, 0x3060A0, 0xFFFFFF},
        // Lifted under the pointer the fill is bright (163), the label stays white.
        {0x8C8C8C, true, 0xA3A3A3, 0xFFFFFF},
    };
    for (const auto& k : cases) {
        palette = dark_palette(k.accent);
        canvas(300, 120);
        hits = {};
        DrawContext c = ctx(2, k.hot ? Pointer{std::pair{30.0, 30.0}} : Pointer{});
        draw_button(c, "HHH", rect, chrome::DialogButton{DialogAction::Enter}, ButtonStyle::Accent,
                    kBold, LabelAlign::Centre);
        SCOPED_TRACE(k.accent);
        EXPECT_EQ(px(120, 22), k.fill);
        EXPECT_GT(count(rect, k.label), 0u);
        EXPECT_EQ(count(rect, k.label == 0xFFFFFF ? 0x1D1A17 : 0xFFFFFF), 0u);
    }
}

TEST_F(Widgets, ModalCardPlacement) {
    const struct {
        uint32_t ww, wh;
        float pw;
        uint32_t ph;
        float scale;
        Rect card;
    } cases[] = {
        {800, 600, 400, 200, 1, {200, 120, 400, 200}},  // centred lower than 120 is held at 120
        {800, 300, 400, 200, 1, {200, 50, 400, 200}},
        {400, 300, 200, 1000, 1, {100, 12, 200, 276}},  // taller than the window
        {300, 300, 1000, 100, 1, {12, 100, 276, 100}},  // wider than the window
        {800, 600, 300, 200, 2, {100, 200, 600, 200}},
        // The margins alone exceed the window: an empty card, not a wrapped one.
        {800, 600, 400, 200, 40, {400, 480, 0, 0}},
    };
    for (const auto& k : cases) {
        canvas(k.ww, k.wh);
        hits = {};
        DrawContext c = ctx(k.scale);
        EXPECT_EQ(modal_card(c, k.ww, k.wh, k.pw, k.ph), k.card)
            << k.ww << "x" << k.wh << " @" << k.scale;
    }
}

TEST_F(Widgets, ModalCardAbsorbsPressesAndCastsItsShadowDownwards) {
    canvas(400, 300);
    DrawContext c = ctx(1);
    push(c, Rect{0, 0, 400, 300}, hit::RunCommand{CommandKind::OpenFolder, 0});
    const Rect card = modal_card(c, 400, 300, 200, 1000);
    ASSERT_EQ(card, (Rect{100, 12, 200, 276}));

    const HitRegion* on_card = region_at(hits.hit_regions, 150, 100);
    ASSERT_NE(on_card, nullptr);
    EXPECT_EQ(on_card->action, HitAction(chrome::Absorb{}));
    const HitRegion* beside = region_at(hits.hit_regions, 50, 100);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->action, HitAction(hit::RunCommand{CommandKind::OpenFolder, 0}));

    EXPECT_EQ(px(200, 150), palette.card);
    EXPECT_EQ(px(100, 150), mix(palette.text, palette.border, 0.15f, 0.85f));
    // Layers spread 2 pixels each (1.5 rounded) and sit 5 pixels lower.
    const struct {
        int32_t x, y;
        int layers;
    } shadow[] = {
        {99, 150, 9}, {84, 150, 2},  {82, 150, 1},  {81, 150, 0},
        {200, 11, 7}, {200, 295, 8}, {200, 299, 6},
    };
    for (const auto& s : shadow)
        EXPECT_EQ(px(s.x, s.y), shadowed(palette.bg, s.layers)) << s.x << "," << s.y;
}

TEST_F(Widgets, ToggleRowSwitchHoverAndRegion) {
    const struct {
        bool on;
        bool hot;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& k : cases) {
        canvas(400, 60);
        hits = {};
        DrawContext c = ctx(1, k.hot ? Pointer{std::pair{300.0, 25.0}} : Pointer{});
        const int32_t next = settings_toggle_row(c, 0, 400, 0, 50, "Autosave", std::nullopt,
                                                 SettingKey::Autosave, k.on);
        SCOPED_TRACE(k.on);
        EXPECT_EQ(next, 50);
        // Track (332, 14, 40, 22); knob 16 wide at 335 when off, 353 when on.
        const uint32_t track =
            k.on ? palette.accent : mix(palette.border, palette.text, 0.72f, 0.28f);
        EXPECT_EQ(px(k.on ? 343 : 361, 25), track);
        EXPECT_EQ(px(k.on ? 361 : 343, 25), 0xFFFFFFu);
        EXPECT_EQ(px(300, 2), k.hot ? hover_fill(palette, palette.card) : palette.bg);
        ASSERT_EQ(hits.hit_regions.size(), 1u);
        EXPECT_EQ(hits.hit_regions[0].rect, (Rect{10, 0, 380, 50}));
        EXPECT_EQ(hits.hit_regions[0].action,
                  HitAction(chrome::SettingsToggle{SettingKey::Autosave}));
    }
}

TEST_F(Widgets, WidthsLeftAfterMarginsStayNonNegativeAtLargeScale) {
    // At scale 40 the row's 20·s of margins exceed its 600 pixels.
    canvas(800, 200);
    DrawContext c = ctx(40, std::pair{700.0, 50.0});
    settings_toggle_row(c, 0, 600, 0, 100, "Typewriter", "Keep the caret line centred",
                        SettingKey::Typewriter, true);
    ASSERT_EQ(hits.hit_regions.size(), 1u);
    EXPECT_EQ(hits.hit_regions[0].rect, (Rect{400, 0, 0, 100}));
    EXPECT_EQ(region_at(hits.hit_regions, 700, 50), nullptr);
    EXPECT_EQ(count(Rect{400, 0, 400, 200}, hover_fill(palette, palette.card)), 0u);
}

// The caret's colour in a field's pixels and where it stands.
struct CaretCase {
    const char* what;
    std::string text;
    std::optional<uint64_t> cursor;
    bool focused;
    uint32_t Palette::*caret_colour;  // text or accent
    bool near_start;                  // the caret stands within the first few characters
};

TEST_F(Widgets, TextFieldCaretStaysInsideTheField) {
    std::string words;  // breaks for the line wrapper to use
    while (utf8_char_count(words) < 200) words += "xxo xox ";
    const std::string solid(200, 'x');
    const CaretCase cases[] = {
        {"empty, focused: accent caret then placeholder", "", std::nullopt, true, &Palette::accent,
         true},
        {"one typed character", "x", std::nullopt, true, &Palette::text, true},
        {"long text, end in view", solid, std::nullopt, true, &Palette::text, false},
        {"long text with spaces, end in view", words, std::nullopt, true, &Palette::text, false},
        {"cursor at the end", solid, 200, true, &Palette::text, false},
        {"cursor inside a long text", solid, 150, true, &Palette::text, false},
        {"cursor inside a long text with spaces", words, 150, true, &Palette::text, false},
        {"cursor near the start keeps the start", words, 3, true, &Palette::text, true},
        {"cursor past the end", words, 5000, true, &Palette::text, false},
    };
    const Rect field{20, 20, 500, 70};
    const int32_t tx = 20 + 24;              // 12·s at scale 2
    const int64_t box_right = tx + 452 + 2;  // usable 500 − 24·s, and the box's 2
    for (const auto& k : cases) {
        canvas(800, 120);
        hits = {};
        DrawContext c = ctx(2);
        text_field(c, field, k.text, "Type a command", k.cursor, field_focus(k.focused),
                   chrome::TextField{1});
        SCOPED_TRACE(k.what);
        const uint32_t colour = palette.*k.caret_colour;
        // Inside the focus border, which is in the accent too.
        const std::vector<int32_t> caret = tall_columns(Rect{21, 21, 498, 68}, colour, 24);
        ASSERT_FALSE(caret.empty());
        EXPECT_GE(caret.front(), tx);
        EXPECT_LT(caret.back(), box_right);
        if (k.near_start)
            EXPECT_LT(caret.back(), tx + 80);
        else
            EXPECT_GT(caret.front(), tx + 300);
        ASSERT_EQ(hits.hit_regions.size(), 1u);
        EXPECT_EQ(hits.hit_regions[0].action, HitAction(chrome::TextField{1}));
    }
}

// The caret stands at the shaped advance of what precedes it, CJK text
// included, and a composition is drawn at the caret in the accent.
TEST_F(Widgets, TextFieldCaretAtTheAdvanceWithTheComposition) {
    const struct {
        const char* what;
        std::string text;
        std::optional<uint64_t> cursor;
        std::string preedit;
        std::string before;  // what the caret follows
    } cases[] = {
        {"after Latin text", "abc", std::nullopt, "", "abc"},
        {"after CJK text", "\u4f60\u597d", std::nullopt, "", "\u4f60\u597d"},
        {"after a composition at the end", "ab", std::nullopt, "\u4f60\u597d", "ab\u4f60\u597d"},
        {"a composition inside the text", "abcd", 2, "\u4e16", "ab\u4e16"},
        {"a composition in an empty field", "", std::nullopt, "ni", "ni"},
    };
    const Rect field{0, 0, 400, 38};
    const int32_t tx = 12;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        canvas(420, 40);
        hits = {};
        DrawContext c = ctx(1);
        text_field(c, field, k.text, "Type", k.cursor, FieldFocus::Focused, chrome::TextField{0},
                   k.preedit);
        ASSERT_TRUE(hits.field_caret);
        const int32_t want = tx + px_from_float(text_width(c, k.before, 15));
        // Piece by piece the advance may round a pixel apart from the whole.
        EXPECT_NEAR(hits.field_caret->x, want, 1);
        const std::vector<int32_t> bar = tall_columns(Rect{1, 1, 398, 36}, palette.text, 17);
        ASSERT_FALSE(bar.empty());
        EXPECT_EQ(bar.front(), hits.field_caret->x);
        if (!k.preedit.empty()) {
            // Ink between the text before the caret position and the caret,
            // blended from the accent: none of it in the text colour.
            const int32_t from =
                tx + px_from_float(
                         text_width(c, k.before.substr(0, k.before.size() - k.preedit.size()), 15));
            const Rect ink{from, 8, uint32_t(hits.field_caret->x - from), 22};
            EXPECT_GT(ink.w * ink.h - count(ink, palette.bg), 10u);
            EXPECT_EQ(count(ink, palette.text), 0u);
        }
    }
    // An unfocused field has no caret to give the input method.
    canvas(420, 40);
    hits = {};
    DrawContext c = ctx(1);
    text_field(c, field, "abc", "Type", std::nullopt, FieldFocus::Unfocused, chrome::TextField{0});
    EXPECT_FALSE(hits.field_caret);
}

// The characters a field shows, judged by their measured width.
TEST_F(Widgets, TextFieldDisplayKeepsTheCaretAndFits) {
    const std::string narrow = [] {
        std::string s;
        for (int i = 0; i < 20; ++i) s += "tr";
        return s;
    }();
    std::string words;
    while (utf8_char_count(words) < 300) words += "naïve café ";
    const struct {
        const char* what;
        std::string text;
        std::optional<uint64_t> cursor;
        bool focused;
        int64_t usable;
        std::string exact;  // empty: judged by the rules below
        bool keeps_start, keeps_end;
    } cases[] = {
        // 40 narrow letters, room for 20 by the estimate: the last 19 and the caret.
        {"estimate, focused", narrow, std::nullopt, true, 150, narrow.substr(21) + "│", false,
         true},
        {"estimate, unfocused", narrow, std::nullopt, false, 150, narrow.substr(20), false, true},
        {"short text whole", "abc", 1, true, 150, "a│bc", true, true},
        {"cursor 0 keeps the start", narrow, 0, true, 150, "", true, false},
        {"cursor inside scrolls", words, 200, true, 150, "", false, false},
        {"wide letters overrun the estimate", std::string(40, 'W'), std::nullopt, true, 150, "",
         false, true},
        {"no room: the caret alone", words, 100, true, 0, "│", false, false},
    };
    canvas(10, 10);
    for (const auto& k : cases) {
        DrawContext c = ctx(1);
        SCOPED_TRACE(k.what);
        const std::string shown = text_field_display(c, k.text, k.cursor, k.focused, k.usable);
        if (!k.exact.empty()) {
            EXPECT_EQ(shown, k.exact);
            continue;
        }
        // The whole display string, caret included.
        const size_t chars = utf8_char_count(k.text);
        const size_t at = k.cursor && *k.cursor <= chars ? *k.cursor : chars;
        size_t byte = 0;
        for (size_t i = 0; i < at; ++i)
            byte += utf8_seq_len(static_cast<unsigned char>(k.text[byte]));
        const std::string display =
            k.text.substr(0, byte) + (k.focused ? "│" : "") + k.text.substr(byte);
        const size_t pos = display.find(shown);
        ASSERT_NE(pos, std::string::npos) << shown;
        if (k.focused) {
            EXPECT_NE(shown.find("│"), std::string::npos) << shown;
        }
        if (k.usable > 0) {
            EXPECT_LE(text_width(c, shown, 15), static_cast<float>(k.usable));
        }
        EXPECT_EQ(pos == 0, k.keeps_start) << shown;
        EXPECT_EQ(pos + shown.size() == display.size(), k.keeps_end) << shown;
        // As much as fits: one more character on either open side overruns.
        if (pos + shown.size() < display.size()) {
            const size_t next =
                utf8_seq_len(static_cast<unsigned char>(display[pos + shown.size()]));
            EXPECT_GT(text_width(c, display.substr(pos, shown.size() + next), 15),
                      static_cast<float>(k.usable));
        }
        if (pos > 0 && !k.keeps_end) {
            size_t prev = pos - 1;
            while ((static_cast<unsigned char>(display[prev]) & 0xC0) == 0x80) --prev;
            const size_t caret_end = display.find("│") + std::string_view("│").size();
            EXPECT_GT(text_width(c, display.substr(prev, caret_end - prev), 15),
                      static_cast<float>(k.usable));
        }
    }
}

TEST(TabLayout, FirstVisibleFitAndWidth) {
    const struct {
        float scale;
        uint64_t count, active;
        uint32_t width;
        TabLayout want;
    } cases[] = {
        {1, 1, 0, 600, {0, 2, 190}},   // room for 2 whether or not they exist
        {1, 10, 7, 600, {3, 5, 100}},  // the active tab is the last visible one
        {1, 10, 2, 600, {0, 5, 100}},
        {1, 3, 2, 600, {0, 3, 188}},  // shared out between the clamps
        {1, 100, 99, 600, {95, 5, 100}},
        {1, 100, 0, 600, {0, 5, 100}},
        {1, 0, 0, 600, {0, 2, 190}},
        {1, 3, 2, 20, {2, 1, 100}},     // narrower than the strip's own margin
        {1, 10, 50, 600, {5, 5, 100}},  // an active index past the end keeps the last tabs
        {1.5f, 1, 0, 800, {0, 2, 285}},
        {1.5f, 6, 5, 800, {2, 4, 150}},
        {2, 10, 9, 1200, {5, 5, 200}},
        {40, 2, 1, 1920, {1, 1, 4000}},
        // 100·s rounds to 0: a tab is still 1 pixel wide, so nothing divides by 0.
        {0.004f, 1000, 999, 500, {500, 500, 1}},
        {0.001f, 3, 0, 10, {0, 10, 1}},
    };
    for (const auto& k : cases) {
        const TabLayout got = tab_layout(k.scale, k.count, k.active, k.width);
        EXPECT_EQ(got.first, k.want.first)
            << k.scale << " " << k.count << " " << k.active << " " << k.width;
        EXPECT_EQ(got.fit, k.want.fit)
            << k.scale << " " << k.count << " " << k.active << " " << k.width;
        EXPECT_EQ(got.width, k.want.width)
            << k.scale << " " << k.count << " " << k.active << " " << k.width;
    }
}

}  // namespace
}  // namespace tsry
