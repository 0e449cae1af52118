// label: text
// Drawing laid-out text into the canvas: placement, clipping, colours, the
// drawing limit and the glyph image cache bound.
#include "render/text/draw_text.h"

#include <gtest/gtest.h>

#include "render/text/glyph_raster.h"
#include "support/fixed_fonts.h"

namespace tsry {
namespace {

// The cleared canvas colour; inked() counts every pixel that differs from it, so any drawn pixel
// that comes out exactly black is not counted.
constexpr uint32_t black = 0x000000;

class DrawTextTest : public ::testing::Test {
  protected:
    // Every test starts from a 200 by 80 canvas that is all black with an empty damage list.
    void SetUp() override {
        TSRY_REQUIRE_TEST_FONTS();
        fs = fonts_for_tests::test_font_system();
        resize_framebuffer(fb, 200, 80);
        clear();
    }
    // Resets the pixels and the damage list but not fb.glyph_cache, so the glyph images rasterised
    // earlier in a test remain cached across calls to clear().
    void clear() {
        std::fill(fb.pixels.begin(), fb.pixels.end(), black);
        fb.damage.clear();
    }
    // Builds a layout with font size 20 and line height 30. The default colour is opaque white,
    // and passing std::nullopt leaves the colour unset so the drawing falls back to its own
    // default.
    TextLayout text(std::string_view s, std::optional<uint32_t> colour = 0xFFFFFFFF) {
        TextLayout l = make_text_layout(20, 30);
        TextAttrs a;
        a.color = colour;
        set_text(l, s, a);
        return l;
    }
    size_t inked() const {
        return std::count_if(fb.pixels.begin(), fb.pixels.end(),
                             [](uint32_t p) { return p != black; });
    }
    // The rectangle is half open, covering x from r.x up to r.x + w and y from r.y up to r.y + h.
    // The int casts let rectangles with negative origins compare correctly against unsigned pixel
    // coordinates.
    bool inked_only_inside(Rect r) const {
        for (uint32_t y = 0; y < fb.height; ++y)
            for (uint32_t x = 0; x < fb.width; ++x) {
                const bool inside = int(x) >= r.x && int(x) < r.x + int(r.w) && int(y) >= r.y &&
                                    int(y) < r.y + int(r.h);
                if (!inside && fb.pixels[x + y * fb.width] != black) return false;
            }
        return true;
    }

    FontSystem fs;
    Framebuffer fb;
};

// Even with nothing to draw, the clip is recorded exactly once as damage.
TEST_F(DrawTextTest, EmptyTextRecordsItsClipAndDrawsNothing) {
    TextLayout l = text("");
    const Rect clip{5, 6, 50, 20};
    draw_text(fb, fs, l, 5, 6, clip);
    EXPECT_EQ(inked(), 0u);
    ASSERT_EQ(fb.damage.size(), 1u);
    EXPECT_EQ(fb.damage[0], clip);
    // Spaces and invisible characters draw nothing either, and cache nothing.
    TextLayout blank = text(" \t\r\x01 ");
    draw_text(fb, fs, blank, 5, 6, clip);
    EXPECT_EQ(inked(), 0u);
    EXPECT_TRUE(fb.glyph_cache.images.empty());
}

TEST_F(DrawTextTest, GlyphsLandBelowTheOriginAndMoveWithIt) {
    TextLayout l = text("Hello");
    const Rect all{0, 0, 200, 80};
    draw_text(fb, fs, l, 10, 5, all);
    const size_t count = inked();
    EXPECT_GT(count, 100u);
    const float w = layout_width(l);
    // The 3 extra pixels of width allow for glyph ink that reaches past the advance. The height of
    // 30 is the line height.
    EXPECT_TRUE(inked_only_inside(Rect{10, 5, static_cast<uint32_t>(w) + 3, 30}));
    const std::vector<uint32_t> first = fb.pixels;

    // Moving the origin by whole pixels moves every pixel by the same amount.
    clear();
    draw_text(fb, fs, l, 13, 7, all);
    EXPECT_EQ(inked(), count);
    // With the origin moved by (3, 2), each pixel (x, y) of the first drawing must reappear at
    // (x+3, y+2). The loop bounds keep the shifted index inside the canvas.
    for (uint32_t y = 0; y + 2 < fb.height; ++y)
        for (uint32_t x = 0; x + 3 < fb.width; ++x)
            ASSERT_EQ(fb.pixels[(x + 3) + (y + 2) * fb.width], first[x + y * fb.width])
                << x << "," << y;
}

// The two clips split the canvas at x = 40. Drawing through both onto the same canvas must give
// the same pixels as one unclipped drawing, so no glyph may be drawn differently or twice where
// the clips meet.
TEST_F(DrawTextTest, ClipHalvesAddUpToTheWholeDrawing) {
    TextLayout l = text("Clip me");
    draw_text(fb, fs, l, 4, 4, Rect{0, 0, 200, 80});
    const std::vector<uint32_t> whole = fb.pixels;
    const Rect left{0, 0, 40, 80}, right{40, 0, 160, 80};
    clear();
    draw_text(fb, fs, l, 4, 4, left);
    EXPECT_TRUE(inked_only_inside(left));
    const size_t left_count = inked();
    EXPECT_GT(left_count, 0u);
    draw_text(fb, fs, l, 4, 4, right);
    EXPECT_GT(inked(), left_count);
    EXPECT_EQ(fb.pixels, whole);
    // A clip partly off the canvas draws only on the canvas.
    clear();
    // Both the origin and the clip extend past the canvas on every side, so the drawing has to be
    // limited to the canvas.
    draw_text(fb, fs, l, -10, -10, Rect{-50, -50, 400, 400});
    EXPECT_GT(inked(), 0u);
}

TEST_F(DrawTextTest, GlyphsFarFromTheClipAreNotRasterised) {
    TextLayout l = text("far away");
    // The clip lies far to the right of and below text drawn at (0, 0). The glyphs are skipped
    // before rasterising, which leaves the cache empty.
    draw_text(fb, fs, l, 0, 0, Rect{150, 60, 40, 20});
    EXPECT_EQ(inked(), 0u);
    EXPECT_TRUE(fb.glyph_cache.images.empty());
    // A clip that cuts a glyph in half still draws that half.
    draw_text(fb, fs, l, 0, 0, Rect{0, 0, 200, 12});
    EXPECT_GT(inked(), 0u);
    EXPECT_TRUE(inked_only_inside(Rect{0, 0, 200, 12}));
}

// The second case carries 0x10 in its top byte, yet at full coverage it gives 0xFF8000. The top
// byte is therefore not used as the blending alpha for masks. With no colour set, the expected
// pixel is 0xE9E2D6.
TEST_F(DrawTextTest, MasksBlendThePieceColourOrTheDefault) {
    struct Case {
        std::optional<uint32_t> colour;
        uint32_t full;  // the pixel at full coverage
    } cases[] = {{0xFFFFFFFF, 0xFFFFFF}, {0x10FF8000, 0xFF8000}, {std::nullopt, 0xE9E2D6}};
    for (const auto& c : cases) {
        clear();
        TextLayout l = text("I", c.colour);  // a stem wide enough for full coverage
        // At size 40, the stem of "I" covers whole pixels, which yields more than 20 fully
        // coloured pixels.
        l.font_size = 40;
        set_metrics(l, 40, 50);
        draw_text(fb, fs, l, 2, 2, Rect{0, 0, 200, 80});
        size_t full = 0;
        for (uint32_t p : fb.pixels) {
            if (p == c.full) ++full;
            // Every inked pixel lies between black and the colour, channel by channel.
            EXPECT_LE((p >> 16) & 0xFF, (c.full >> 16) & 0xFF);
            EXPECT_LE((p >> 8) & 0xFF, (c.full >> 8) & 0xFF);
            EXPECT_LE(p & 0xFF, c.full & 0xFF);
            EXPECT_EQ(p >> 24, 0u);
        }
        EXPECT_GT(full, 20u);
    }
}

TEST_F(DrawTextTest, RunsAtOrBelowTheHeightAreNotDrawn) {
    TextLayout two = text("A\nB");
    draw_text(fb, fs, two, 0, 0, Rect{0, 0, 200, 80});
    const size_t both = inked();
    clear();
    // A height of 30 ends exactly where the second line begins, at top 30, so that line is not
    // drawn.
    set_size(two, std::nullopt, 30.0f);  // exactly the first line
    draw_text(fb, fs, two, 0, 0, Rect{0, 0, 200, 80});
    const size_t first = inked();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, both);
    EXPECT_TRUE(inked_only_inside(Rect{0, 0, 200, 30}));
}

TEST_F(DrawTextTest, GlyphCacheIsEmptiedWholeAboveItsLimit) {
    auto fill_cache = [&](size_t n) {
        fb.glyph_cache.images.clear();
        for (size_t i = 0; i < n; ++i)
            fb.glyph_cache.images.emplace(GlyphKey{999, static_cast<uint32_t>(i), 64, 0, 0, 0},
                                          std::nullopt);
    };
    TextLayout ab = text("ab");
    // Filling to the limit minus 2 and then drawing the 2 glyphs of "ab" lands exactly on the
    // limit, which is kept. Filling to the limit minus 1 goes one over the limit, and then the
    // whole cache is cleared rather than trimmed.
    fill_cache(glyph_cache_limit - 2);
    draw_text(fb, fs, ab, 0, 0, Rect{0, 0, 200, 80});
    EXPECT_EQ(fb.glyph_cache.images.size(), glyph_cache_limit);  // exactly the limit stays
    fill_cache(glyph_cache_limit - 1);
    draw_text(fb, fs, ab, 0, 0, Rect{0, 0, 200, 80});
    EXPECT_TRUE(fb.glyph_cache.images.empty());  // one more empties it
    // Drawing again reuses the images: nothing new for the same glyphs.
    draw_text(fb, fs, ab, 0, 0, Rect{0, 0, 200, 80});
    const size_t after = fb.glyph_cache.images.size();
    draw_text(fb, fs, ab, 0, 0, Rect{0, 0, 200, 80});
    EXPECT_EQ(fb.glyph_cache.images.size(), after);
    // After the clear, the redraw caches one image each for 'a' and 'b', and a further draw adds
    // nothing.
    EXPECT_EQ(after, 2u);
}

TEST_F(DrawTextTest, ColourGlyphsAreScaledFromTheirStrikeAndBlendedByAlpha) {
    const char* emoji_font = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    if (access(emoji_font, R_OK) != 0)
        GTEST_SKIP() << "no colour emoji font (fonts-noto-color-emoji)";
    FontDatabase db = fonts_for_tests::test_font_database();
    ASSERT_EQ(load_font_file(db, emoji_font), 1u);
    EXPECT_TRUE(db.faces.back().color);
    FontSystem with_emoji = make_font_system("en-US", std::move(db));
    TextLayout l = text("😀");
    shape_layout(with_emoji, l);
    const LayoutGlyph& g = l.runs[0].glyphs[0];
    // Faces 0 to 4 are the test database's own, so the loaded emoji face is appended as index 5.
    ASSERT_EQ(g.face, 5) << "emoji prefer the colour face over DejaVu Sans";
    const PhysicalGlyph p = physical_glyph(g, l.runs[0].baseline);
    const std::optional<GlyphImage> img = rasterize_glyph(with_emoji, p.key);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->kind, GlyphImageKind::Color);
    EXPECT_NEAR(img->height, 20, 6);  // scaled from the 136 ppem strike to 20 px
    // A white background makes any pixel whose channels differ count as coloured, whereas a grey
    // mask blended onto white would keep r = g = b.
    std::fill(fb.pixels.begin(), fb.pixels.end(), 0xFFFFFF);
    draw_text(fb, with_emoji, l, 10, 10, Rect{0, 0, 200, 80});
    size_t coloured = 0;
    for (uint32_t px : fb.pixels) {
        const uint32_t r = px >> 16 & 0xFF, gr = px >> 8 & 0xFF, b = px & 0xFF;
        if (r != gr || gr != b) ++coloured;
    }
    EXPECT_GT(coloured, 100u);  // yellow face, not a grey mask
}

TEST_F(DrawTextTest, PhysicalGlyphKeepsQuarterPixelBins) {
    LayoutGlyph g;
    g.face = 0;
    g.glyph_id = 7;
    g.font_size = 12.5f;
    struct Case {
        float x;
        int32_t px;
        uint8_t bin;
    } cases[] = {{10.0f, 10, 0},  {10.26f, 10, 1}, {10.5f, 10, 2},
                 {10.74f, 10, 3}, {10.9f, 11, 0},  {-0.3f, -1, 3}};
    for (const auto& c : cases) {
        g.x = c.x;
        const PhysicalGlyph p = physical_glyph(g, 14.6f);
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.key.x_bin, c.bin) << c.x;
        // The baseline 14.6 rounds to 15, and a size of 12.5 is stored in 64ths, giving 800.
        EXPECT_EQ(p.y, 15);
        EXPECT_EQ(p.key.size_64, 800u);
    }
}

// Bad bytes are painted as U+FFFD: the same pixels as the text with the
// replacement character written out.
TEST_F(DrawTextTest, InvalidUtf8PaintsReplacementCharacters) {
    const Rect clip{0, 0, 200, 80};
    TextLayout replaced = text("n\uFFFDm\uFFFD\uFFFD\uFFFD");
    draw_text(fb, fs, replaced, 4, 10, clip);
    const std::vector<uint32_t> want = fb.pixels;
    EXPECT_GT(inked(), 0u);
    clear();
    // \xFF, the cut sequence \xE2\x82, and each of \xC0 and \x80 become one U+FFFD apiece. This
    // gives the same text as the line above: n, a replacement, m, then three replacements.
    TextLayout bad = text("n\xFFm\xE2\x82\xC0\x80");
    draw_text(fb, fs, bad, 4, 10, clip);
    EXPECT_TRUE(fb.pixels == want);
}

}  // namespace
}  // namespace tsry
