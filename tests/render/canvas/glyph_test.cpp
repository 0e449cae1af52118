// label: canvas
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/canvas/framebuffer.h"
#include "render/canvas/glyph_cache.h"

namespace tsry {
namespace {

// Every pixel is set to 0 and the resize damage is dropped, so blits start from black with no
// damage.
Framebuffer black_canvas(uint32_t w, uint32_t h) {
    Framebuffer fb;
    resize_framebuffer(fb, w, h);
    std::fill(fb.pixels.begin(), fb.pixels.end(), 0u);
    fb.damage.clear();
    return fb;
}

// Row-major lookup with no range check.
uint32_t at(const Framebuffer& fb, uint32_t x, uint32_t y) {
    return fb.pixels[x + y * fb.width];
}

// Every coverage byte is 255, so each drawn pixel takes the colour exactly.
GlyphImage full_mask(uint32_t w, uint32_t h) {
    return GlyphImage{GlyphImageKind::Mask, 0, 0, w, h, std::vector<uint8_t>(w * h, 255)};
}

TEST(GlyphBlit, MaskLandsAtPenPlusPlacement) {
    Framebuffer fb = black_canvas(10, 10);
    // The context moves every glyph by (2, 1) and clips to the whole 10 × 10 canvas.
    const TextDrawContext ctx{&fb, 2, 1, {0, 0, 10, 10}};
    // 2 × 2 mask; pen at (1, 4) relative to the origin, left 1, top 3.
    GlyphImage img{GlyphImageKind::Mask, 1, 3, 2, 2, {255, 128, 0, 64}};
    blit_glyph(ctx, img, 1, 4, 0xFFFFFF);
    // Column 2 + 1 + 1 = 4, row 1 + 4 - 3 = 2.
    EXPECT_EQ(at(fb, 4, 2), 0xFFFFFFu);
    // Coverage 128 of white over black gives 255 × 128 / 255 = 128 = 0x80; coverage 64 below gives
    // 0x40 the same way.
    EXPECT_EQ(at(fb, 5, 2), 0x808080u);
    EXPECT_EQ(at(fb, 4, 3), 0u);  // zero coverage skipped
    EXPECT_EQ(at(fb, 5, 3), 0x404040u);
    uint32_t touched = 0;
    for (uint32_t p : fb.pixels) touched += p != 0;
    EXPECT_EQ(touched, 3u);
    // blit_glyph records no damage; only the pixels change.
    EXPECT_TRUE(fb.damage.empty());
}

TEST(GlyphBlit, MaskIgnoresTheColourAlphaAndZeroCoverageKeepsTheTopByte) {
    Framebuffer fb = black_canvas(2, 1);
    fb.pixels = {0xFF000000, 0xFF000000};
    GlyphImage img{GlyphImageKind::Mask, 0, 0, 2, 1, {255, 0}};
    // The colour's top byte is 0, yet full coverage gives 0xE9E2D6 with top byte 0, while the
    // zero-coverage pixel keeps its 0xFF000000.
    blit_glyph({&fb, 0, 0, {0, 0, 2, 1}}, img, 0, 0, 0x00E9E2D6);
    EXPECT_EQ(fb.pixels, (std::vector<uint32_t>{0xE9E2D6, 0xFF000000}));
}

TEST(GlyphBlit, ColourImageUsesItsOwnRgbAndAlpha) {
    Framebuffer fb = black_canvas(3, 1);
    fb.pixels = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    // Colour images carry four bytes per pixel, red, green, blue, then alpha, and the colour
    // passed to blit_glyph is ignored.
    GlyphImage img{GlyphImageKind::Color,
                   0,
                   0,
                   3,
                   1,
                   {0x10, 0x20, 0x30, 255, 0xFF, 0xFF, 0xFF, 0, 0x00, 0x00, 0x00, 128}};
    blit_glyph({&fb, 0, 0, {0, 0, 3, 1}}, img, 0, 0, 0xFF0000);
    // Alpha 0 keeps the white; black at alpha 128 over white gives 255 × 127 / 255 = 127 = 0x7F.
    EXPECT_EQ(fb.pixels, (std::vector<uint32_t>{0x102030, 0xFFFFFF, 0x7F7F7F}));
}

TEST(GlyphBlit, SubpixelMaskAndMalformedImagesDrawNothing) {
    Framebuffer fb = black_canvas(4, 4);
    const TextDrawContext ctx{&fb, 0, 0, {0, 0, 4, 4}};
    // The SubpixelMask kind draws nothing, and neither does a mask holding 3 bytes where 4 × 4 =
    // 16 are needed.
    blit_glyph(ctx,
               GlyphImage{GlyphImageKind::SubpixelMask, 0, 0, 2, 2, std::vector<uint8_t>(12, 255)},
               0, 0, 0xFFFFFF);
    blit_glyph(ctx, GlyphImage{GlyphImageKind::Mask, 0, 0, 4, 4, std::vector<uint8_t>(3, 255)}, 0,
               0, 0xFFFFFF);
    EXPECT_EQ(fb.pixels, std::vector<uint32_t>(16, 0));
}

TEST(GlyphBlit, DrawsOnlyInsideClipAndCanvas) {
    struct Case {
        const char* what;
        Rect clip;
        int32_t gx, gy;          // pen position (image at left 0, top 0)
        int64_t x0, y0, x1, y1;  // expected lit area on an 8 × 8 canvas
    };
    // Expected areas are the 4 × 4 glyph square intersected with the clip and the canvas. For
    // example, pen (3, 0) covers x 3..6, and the clip ends at x = 5, so x 3..4 are lit.
    const Case cases[] = {
        {"straddles the clip's left and top", {3, 3, 4, 4}, 1, 1, 3, 3, 5, 5},
        {"straddles the clip's right edge", {0, 0, 5, 8}, 3, 0, 3, 0, 5, 4},
        {"hangs off the canvas", {-10, -10, 40, 40}, 6, 6, 6, 6, 8, 8},
        {"starts left of the canvas", {-10, -10, 40, 40}, -2, -3, 0, 0, 2, 1},
        {"outside the clip", {0, 0, 2, 2}, 4, 4, 0, 0, 0, 0},
        {"empty clip", {2, 2, 0, 5}, 2, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Framebuffer fb = black_canvas(8, 8);
        // The context origin is (0, 0), so the pen alone places the glyph.
        blit_glyph({&fb, 0, 0, c.clip}, full_mask(4, 4), c.gx, c.gy, 0xFFFFFF);
        for (uint32_t y = 0; y < 8; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                const bool lit = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(at(fb, x, y), lit ? 0xFFFFFFu : 0u) << x << "," << y;
            }
        }
    }
}

TEST(BlendPixelRect, BlendsWithTheTopByteInsideTheClip) {
    Framebuffer fb = black_canvas(6, 4);
    const TextDrawContext ctx{&fb, 1, 1, {0, 0, 4, 4}};
    // The rect is moved by the context origin to x 2..11 and y 1..2 and clipped at x = 4; the top
    // byte 0x80 is the alpha, so white over black gives 0x80.
    blend_pixel_rect(ctx, 1, 0, 10, 2, 0x80FFFFFF);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 6; ++x) {
            const bool lit = x >= 2 && x < 4 && y >= 1 && y < 3;
            ASSERT_EQ(at(fb, x, y), lit ? 0x808080u : 0u) << x << "," << y;
        }
    }
    // The call is given alpha 0 in the top byte and changes no pixel.
    blend_pixel_rect(ctx, 0, 0, 3, 3, 0x00FFFFFF);  // alpha 0 draws nothing
    EXPECT_EQ(at(fb, 1, 1), 0u);
    // blend_pixel_rect records no damage.
    EXPECT_TRUE(fb.damage.empty());
}

TEST(GlyphCache, RasterisesOnceAndRemembersMissingImages) {
    GlyphCache cache;
    int calls = 0;
    // Counts calls, so the test sees whether the cache called the rasteriser again.
    auto raster = [&] {
        ++calls;
        return std::optional<GlyphImage>(full_mask(1, 1));
    };
    const GlyphKey a{1, 2, 14 * 64, 0, 0, 0};
    const GlyphImage* first = cached_glyph(cache, a, raster);
    const GlyphImage* again = cached_glyph(cache, a, raster);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(calls, 1);

    GlyphKey b = a;
    // x_bin is part of the key, so a different x_bin misses the cache and rasterises again.
    b.x_bin = 1;  // another subpixel position is another image
    cached_glyph(cache, b, raster);
    EXPECT_EQ(calls, 2);

    int empty_calls = 0;
    auto none = [&] {
        ++empty_calls;
        return std::optional<GlyphImage>();
    };
    const GlyphKey c{1, 3, 14 * 64, 0, 0, 0};
    // An empty result is cached too, so the second lookup returns nullptr without calling the
    // rasteriser again.
    EXPECT_EQ(cached_glyph(cache, c, none), nullptr);
    EXPECT_EQ(cached_glyph(cache, c, none), nullptr);
    EXPECT_EQ(empty_calls, 1);
}

// Far more keys than the lookup table in front of the map has slots, so
// many share one: each lookup still finds its own glyph's image, and none is
// found once the cache was emptied, either way.
TEST(GlyphCache, EveryKeyFindsItsOwnImageAndNoneAfterEmptying) {
    // Each image's left is set to its index, so a lookup can be checked against the key it was
    // made for.
    auto image_of = [](uint32_t i) {
        GlyphImage g = full_mask(1, 1);
        g.left = static_cast<int32_t>(i);
        return g;
    };
    auto key_of = [](uint32_t i) {
        return GlyphKey{i % 3, i, 14 * 64, static_cast<uint8_t>(i % 4), 0, 0};
    };
    auto never = [] {
        ADD_FAILURE() << "rasterised a cached glyph";
        return std::optional<GlyphImage>();
    };
    for (const bool by_trim : {false, true}) {
        GlyphCache cache;
        const uint32_t n = 12000;
        for (uint32_t i = 0; i < n; ++i) {
            // The rasteriser stores the image for key i on its first lookup.
            cached_glyph(cache, key_of(i), [&] { return std::optional(image_of(i)); });
            // Also while the table grows with the cache.
            const GlyphImage* earlier = cached_glyph(cache, key_of(i / 2), never);
            ASSERT_NE(earlier, nullptr) << i;
            ASSERT_EQ(earlier->left, static_cast<int32_t>(i / 2));
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t i = 0; i < n; ++i) {
                const GlyphImage* g = cached_glyph(cache, key_of(i), never);
                ASSERT_NE(g, nullptr) << i;
                ASSERT_EQ(g->left, static_cast<int32_t>(i));
            }
        }
        if (by_trim) {
            // With n below glyph_cache_limit, n images plus keys n..limit make limit + 1 entries,
            // one past the limit, so trimming must empty the cache.
            for (uint32_t i = n; i <= glyph_cache_limit; ++i)
                cache.images.emplace(key_of(i), std::nullopt);
            trim_glyph_cache(cache);
        } else {
            cache.images.clear();
        }
        EXPECT_TRUE(cache.images.empty());
        // find on images returns nullptr for a missing key.
        for (uint32_t i = 0; i < n; i += 97) EXPECT_EQ(cache.images.find(key_of(i)), nullptr) << i;
        int calls = 0;
        // After emptying, a lookup of an old key rasterises again once and returns the new image.
        const GlyphImage* again = cached_glyph(cache, key_of(5), [&] {
            ++calls;
            return std::optional(image_of(500));
        });
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->left, 500);
        EXPECT_EQ(calls, 1);
    }
}

TEST(GlyphCache, EmptiesWholeOnlyPastTheLimit) {
    GlyphCache cache;
    // Exactly glyph_cache_limit entries must survive a trim.
    for (uint32_t i = 0; i < glyph_cache_limit; ++i) {
        cache.images.emplace(GlyphKey{0, i, 64, 0, 0, 0}, std::nullopt);
    }
    trim_glyph_cache(cache);
    EXPECT_EQ(cache.images.size(), glyph_cache_limit);
    cache.images.emplace(GlyphKey{1, 0, 64, 0, 0, 0}, std::nullopt);
    trim_glyph_cache(cache);
    // One entry past the limit empties the whole cache instead of removing only some entries.
    EXPECT_TRUE(cache.images.empty());
}

}  // namespace
}  // namespace tsry
