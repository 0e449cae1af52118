// label: canvas
#include "render/canvas/framebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace tsry {
namespace {

// Colours are 0xRRGGBB words with the top byte zero, so a blend, which clears the top byte, can
// still be compared with them directly.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Every pixel is overwritten with fill and the damage that resize_framebuffer records for the
// whole canvas is dropped, so each check sees only the damage recorded by its own drawing calls.
Framebuffer canvas(uint32_t w, uint32_t h, uint32_t fill) {
    Framebuffer fb;
    resize_framebuffer(fb, w, h);
    std::fill(fb.pixels.begin(), fb.pixels.end(), fill);
    fb.damage.clear();
    return fb;
}

// Pixels are stored row by row, so (x, y) is entry x + y × width; nothing checks the range, so
// callers keep x < width and y < height.
uint32_t at(const Framebuffer& fb, uint32_t x, uint32_t y) {
    return fb.pixels[x + y * fb.width];
}

// Expected canvas: `bg` everywhere except the pixels in [x0, x1) × [y0, y1).
void expect_painted_exactly(const Framebuffer& fb, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                            uint32_t colour, uint32_t bg) {
    // x and y are unsigned but compare against int64_t bounds, so they widen to int64_t and
    // negative x0 or y0 still work; an empty area (x0 == x1) expects bg everywhere. A failing
    // ASSERT_EQ returns only from this helper, so the calling test carries on.
    for (uint32_t y = 0; y < fb.height; ++y) {
        for (uint32_t x = 0; x < fb.width; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            ASSERT_EQ(at(fb, x, y), inside ? colour : bg) << "at " << x << "," << y;
        }
    }
}

// A default Framebuffer has no pixels, zero size, no damage and an empty glyph cache; no drawing
// call is needed to reach that state.
TEST(Framebuffer, NewCanvasIsEmpty) {
    Framebuffer fb;
    EXPECT_TRUE(fb.pixels.empty());
    EXPECT_EQ(fb.width, 0u);
    EXPECT_EQ(fb.height, 0u);
    EXPECT_TRUE(fb.damage.empty());
    EXPECT_TRUE(fb.glyph_cache.images.empty());
}

// Each resize that changes the size records one damage rect covering the whole new canvas, and new
// entries get the fill 0x211E1B.
TEST(Framebuffer, ResizeFillsNewPixelsAndRecordsWholeCanvas) {
    Framebuffer fb;
    resize_framebuffer(fb, 3, 2);
    EXPECT_EQ(fb.pixels, std::vector<uint32_t>(6, 0x211E1B));
    EXPECT_EQ(fb.damage, (std::vector<Rect>{{0, 0, 3, 2}}));

    // Cleared so that the next check sees only what a resize to the same 3 × 2 records, which is
    // nothing.
    fb.damage.clear();
    resize_framebuffer(fb, 3, 2);
    EXPECT_TRUE(fb.damage.empty()) << "same size must record nothing";

    // Kept entries stay at their indices; the caller repaints anyway.
    for (uint32_t i = 0; i < 6; ++i) fb.pixels[i] = i;
    // Entries are kept by flat index, not by (x, y): entry 3 was (0, 1) on the 3-wide canvas and
    // becomes (1, 1) on the 2-wide one.
    resize_framebuffer(fb, 2, 2);
    EXPECT_EQ(fb.pixels, (std::vector<uint32_t>{0, 1, 2, 3}));
    resize_framebuffer(fb, 5, 1);
    // Growing from 4 to 5 entries keeps the first four and fills only the new fifth entry.
    EXPECT_EQ(fb.pixels, (std::vector<uint32_t>{0, 1, 2, 3, 0x211E1B}));
    // The 3 × 2 damage was cleared earlier, so only the two size changes appear, in call order,
    // each as the whole new canvas.
    EXPECT_EQ(fb.damage, (std::vector<Rect>{{0, 0, 2, 2}, {0, 0, 5, 1}}));
    // A zero width gives zero pixels whatever the height.
    resize_framebuffer(fb, 0, 7);
    EXPECT_TRUE(fb.pixels.empty());
}

// A new window buffer is filled on helper threads while the frame records;
// every pixel gets the colour (odd sizes split unevenly between them), and
// only the first time: later frames on the same target draw themselves.
TEST(Framebuffer, AFreshTargetIsFilledOnceOnItsOwnThreads) {
    // The 333 × 7 size cannot be split into equal parts, and 1 × 1 is a single pixel; each still
    // returns at least one thread.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{1280, 800}, {333, 7}, {1, 1}}) {
        // The window starts with a value different from the fill, so the count below catches any
        // pixel that no thread wrote.
        std::vector<uint32_t> window(size_t{w} * h, 0xDEADBEEF);
        Framebuffer fb;
        paint_in_place(fb, w, h, window);
        std::vector<std::jthread> filling = fill_fresh_target(fb, 0x211E1B);
        EXPECT_FALSE(filling.empty());
        // Destroying a std::jthread joins it, so clearing the vector waits for every fill to
        // finish before the pixels are counted.
        filling.clear();
        EXPECT_EQ(std::count(window.begin(), window.end(), 0x211E1Bu),
                  std::ptrdiff_t(window.size()))
            << w << "x" << h;
        // The window is reset to white so that a second fill, if one happened, would be visible;
        // none may happen, and no threads are returned.
        window.assign(window.size(), kWhite);
        EXPECT_TRUE(fill_fresh_target(fb, kBlack).empty()) << "filled twice";
        EXPECT_EQ(window.front(), kWhite);
    }
    // A canvas with pixels of its own is not a window's buffer.
    Framebuffer own = canvas(4, 4, kWhite);
    EXPECT_TRUE(fill_fresh_target(own, kBlack).empty());
    std::vector<uint32_t> window(16, kWhite);
    paint_in_place(own, 4, 4, window);
    resize_framebuffer(own, 8, 8);
    EXPECT_TRUE(fill_fresh_target(own, kBlack).empty());
    EXPECT_EQ(window.front(), kWhite);
}

// fill_rect paints only the part of the rect on the canvas but records the rect exactly as passed,
// even when nothing is painted.
TEST(Framebuffer, FillRectClipsButRecordsTheGivenRect) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr uint32_t kHuge = std::numeric_limits<uint32_t>::max();
    struct Case {
        Rect rect;
        // The bounds are int64_t because x + w can pass 32 bits; for example kMin + kHuge =
        // −2147483648 + 4294967295 = 2147483647, which covers the whole 100 × 100 canvas.
        int64_t x0, y0, x1, y1;  // expected painted area on a 100 × 100 canvas
    };
    const Case cases[] = {
        {{-5, -5, 10, 10}, 0, 0, 5, 5},
        {{10, 20, 30, 5}, 10, 20, 40, 25},
        {{95, 98, 10, 10}, 95, 98, 100, 100},
        {{100, 0, 5, 5}, 0, 0, 0, 0},       // right of the canvas
        {{-20, -20, 20, 20}, 0, 0, 0, 0},   // ends exactly at the origin
        {{50, 50, 0, 10}, 0, 0, 0, 0},      // zero width
        {{kMax, 0, kHuge, 1}, 0, 0, 0, 0},  // edge beyond 32 bits
        {{kMin, kMin, kHuge, kHuge}, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
        // A fresh canvas for each case keeps the damage of earlier cases out of the check at the
        // end of the loop.
        Framebuffer fb = canvas(100, 100, kBlack);
        fill_rect(fb, c.rect, 0x123456);
        expect_painted_exactly(fb, c.x0, c.y0, c.x1, c.y1, 0x123456, kBlack);
        EXPECT_EQ(fb.damage, std::vector<Rect>{c.rect});
    }
}

// fill_rect keeps the colour's top byte, unlike blend_rect, which clears it.
TEST(Framebuffer, FillRectStoresTheColourWordUnchanged) {
    Framebuffer fb = canvas(2, 1, kBlack);
    fill_rect(fb, {0, 0, 1, 1}, 0xAB123456);
    EXPECT_EQ(at(fb, 0, 0), 0xAB123456u);
}

// Radius 0, or a side only one pixel long with radius 4 or 6, gives the same pixels as fill_rect
// and records just the given rect.
TEST(Framebuffer, RoundedRectWithoutRadiusIsAPlainFill) {
    const struct {
        Rect rect;
        uint32_t radius;
    } cases[] = {{{2, 2, 6, 5}, 0}, {{3, 1, 1, 8}, 4}, {{1, 3, 8, 1}, 6}, {{-2, -2, 5, 5}, 0}};
    for (const auto& c : cases) {
        Framebuffer rounded = canvas(10, 10, 0x0F0F0F);
        Framebuffer plain = canvas(10, 10, 0x0F0F0F);
        fill_rounded_rect(rounded, c.rect, c.radius, 0xC0FFEE);
        fill_rect(plain, c.rect, 0xC0FFEE);
        EXPECT_EQ(rounded.pixels, plain.pixels);
        EXPECT_EQ(rounded.damage, std::vector<Rect>{c.rect});
    }
}

// The corners cover 2 × 2 squares at each end of the rect, and the three plain bands between them
// are filled as solid colour.
TEST(Framebuffer, RoundedCornersAreAntiAliasedOverTheCanvas) {
    // 10 × 4 with radius 8 uses r = 2.
    Framebuffer fb = canvas(12, 6, kBlack);
    const Rect rect{1, 1, 10, 4};
    fill_rounded_rect(fb, rect, 8, kWhite);
    // With r = 2 the middle band starts at y = 1 + 2 = 3 and is 4 − 2 × 2 = 0 rows high, hence {1,
    // 3, 10, 0}. The strips between the corners run from x = 3 for 10 − 4 = 6 columns, and the
    // whole rect comes last.
    EXPECT_EQ(fb.damage, (std::vector<Rect>{{1, 3, 10, 0}, {3, 1, 6, 2}, {3, 3, 6, 2}, rect}));

    // Puts the same 8-bit value in all three channels.
    auto grey = [](uint32_t v) { return v << 16 | v << 8 | v; };
    // Corner square as seen from the top-left; mirrored into the other corners.
    const uint32_t corner[2][2] = {{grey(97), grey(234)}, {grey(234), grey(255)}};
    for (uint32_t i = 0; i < 2; ++i) {
        for (uint32_t j = 0; j < 2; ++j) {
            EXPECT_EQ(at(fb, 1 + j, 1 + i), corner[i][j]) << "top left " << i << "," << j;
            // The rect spans x 1..10, so the mirrored column is 10 − j, and likewise the mirrored
            // row is 4 − i.
            EXPECT_EQ(at(fb, 10 - j, 1 + i), corner[i][j]) << "top right " << i << "," << j;
            EXPECT_EQ(at(fb, 1 + j, 4 - i), corner[i][j]) << "bottom left " << i << "," << j;
            EXPECT_EQ(at(fb, 10 - j, 4 - i), corner[i][j]) << "bottom right " << i << "," << j;
        }
    }
    // Columns 3 to 8 lie between the corner squares and must be fully covered in every row of the
    // rect.
    for (uint32_t x = 3; x < 9; ++x) {
        for (uint32_t y = 1; y < 5; ++y) EXPECT_EQ(at(fb, x, y), kWhite);
    }
    // Rows 0 and 5 lie just above and below the rect and must stay black.
    for (uint32_t x = 0; x < 12; ++x) {
        EXPECT_EQ(at(fb, x, 0), kBlack);
        EXPECT_EQ(at(fb, x, 5), kBlack);
    }
}

TEST(Framebuffer, RoundedCornersBlendOverWhatIsThere) {
    // The corners are never filled first: the outer pixel mixes with the old value.
    Framebuffer fb = canvas(4, 4, kWhite);
    fill_rounded_rect(fb, {0, 0, 4, 4}, 2, kBlack);
    EXPECT_EQ(at(fb, 0, 0), 0x9E9E9Eu);  // 255 × (1 − 0.3787) = 158.4
    // (1, 1) lies in the corner square but is fully covered, so it takes the colour exactly.
    EXPECT_EQ(at(fb, 1, 1), kBlack);
}

TEST(Framebuffer, RoundedRectPartlyOffCanvasClipsCorners) {
    Framebuffer fb = canvas(6, 6, kBlack);
    // The rect spans −3..4 on both axes, so only the bottom-right corner square, x and y from 2 to
    // 4, lies on the canvas.
    fill_rounded_rect(fb, {-3, -3, 8, 8}, 3, kWhite);
    EXPECT_EQ(at(fb, 0, 0), kWhite);     // inside the middle band
    // 255 × 0.5845 = 149.05, which floors to 149 = 0x95.
    EXPECT_EQ(at(fb, 3, 4), 0x959595u);  // bottom-right corner, coverage 0.5845
    EXPECT_EQ(at(fb, 4, 4), kBlack);     // corner pixel with no coverage at r = 3
    EXPECT_EQ(at(fb, 5, 5), kBlack);     // outside the rectangle
    // The whole unclipped rect is the last damage entry, even though part of it lies off the
    // canvas.
    EXPECT_EQ(fb.damage.back(), (Rect{-3, -3, 8, 8}));
}

// Per channel the result is floor((src × a + dst × (255 − a)) / 255). For example, 0x00FF00 under
// 0xFF0000 at a = 64 gives red 255 × 64 / 255 = 64 = 0x40 and green 255 × 191 / 255 = 191 = 0xBF.
TEST(Framebuffer, BlendRectUsesTheFlooredIntegerFormula) {
    const struct {
        uint32_t dst, src;
        uint8_t alpha;
        uint32_t want;
    } cases[] = {
        {kBlack, kWhite, 128, 0x808080},       {kWhite, kBlack, 128, 0x7F7F7F},
        {0x102030, kWhite, 0, 0x102030},       {0x102030, 0xA1B2C3, 255, 0xA1B2C3},
        {0xFF102030, 0xA1B2C3, 255, 0xA1B2C3},  // the top byte is cleared
        {0xFF000000, kWhite, 128, 0x808080},   {0x00FF00, 0xFF0000, 64, 0x40BF00},
    };
    for (const auto& c : cases) {
        Framebuffer fb = canvas(3, 3, c.dst);
        blend_rect(fb, {1, 1, 1, 1}, c.src, c.alpha);
        EXPECT_EQ(at(fb, 1, 1), c.want) << std::hex << c.dst << " " << c.src << " " << int{c.alpha};
        // The 1 × 1 rect must leave its neighbours alone.
        EXPECT_EQ(at(fb, 0, 0), c.dst);
        EXPECT_EQ(fb.damage, (std::vector<Rect>{{1, 1, 1, 1}}));
    }
}

// All 256³ (about 16.8 million) inputs are compared with exact integer division; FAIL() ends the
// test at the first mismatch.
TEST(Framebuffer, BlendChannelMatchesExactDivisionEverywhere) {
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t s = 0; s < 256; ++s) {
            for (uint32_t d = 0; d < 256; ++d) {
                const uint32_t want = (s * a + d * (255 - a)) / 255;
                if (blend_channel(d, s, a) != want) {
                    FAIL() << "d=" << d << " s=" << s << " a=" << a;
                }
            }
        }
    }
}

TEST(Framebuffer, BlendRectRowsMatchThePerPixelBlend) {
    // Widths around the 4-pixel vector step, offsets that misalign rows.
    std::mt19937 rng(7);
    for (uint32_t width : {1u, 3u, 4u, 5u, 8u, 13u}) {
        for (uint32_t alpha : {1u, 77u, 128u, 200u, 254u}) {
            Framebuffer fb = canvas(17, 3, 0);
            // Random words also set the top bytes, which the blend must treat per blend_pixel.
            for (uint32_t& p : fb.pixels) p = rng();
            const std::vector<uint32_t> before = fb.pixels;
            const uint32_t colour = rng() & 0xFFFFFF;
            // The rect starts at x = 1, so each row begins off a 4-pixel boundary; 13 leaves a
            // tail of 1 after three groups.
            blend_rect(fb, {1, 1, width, 2}, colour, static_cast<uint8_t>(alpha));
            for (uint32_t y = 0; y < 3; ++y) {
                for (uint32_t x = 0; x < 17; ++x) {
                    const size_t i = x + y * 17;
                    const bool inside = y >= 1 && x >= 1 && x < 1 + width;
                    const uint32_t want =
                        inside ? blend_pixel(before[i], colour, alpha) : before[i];
                    ASSERT_EQ(fb.pixels[i], want)
                        << "w=" << width << " a=" << alpha << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Framebuffer, LayersBlendLikeOneBlendRectPerLayerAroundTheHole) {
    // The reference: each layer in turn, every pixel of it on the canvas and
    // outside the hole blended once.
    auto reference = [](Framebuffer& fb, const std::vector<Rect>& layers, Rect hole,
                        uint32_t colour, uint8_t alpha) {
        // Layers that overlap blend a pixel once per layer, so overlaps come out stronger, and
        // layers are applied in list order.
        for (const Rect& l : layers) {
            for (int64_t y = l.y; y < rect_bottom(l); ++y) {
                for (int64_t x = l.x; x < rect_right(l); ++x) {
                    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) continue;
                    if (x >= hole.x && x < rect_right(hole) && y >= hole.y && y < rect_bottom(hole))
                        continue;
                    uint32_t& p = fb.pixels[x + y * fb.width];
                    // Alpha 255 stores the colour with its top byte cleared instead of blending.
                    p = alpha == 255 ? colour & 0xFFFFFF : blend_pixel(p, colour, alpha);
                }
            }
        }
    };
    // The modal shadow: nine rings a step apart, lower than the card, whose
    // inside is a hole; near an edge of the canvas they are cut off.
    auto rings = [](Rect card, int32_t step, int32_t dy) {
        std::vector<Rect> layers;
        for (int32_t k = 9; k >= 1; --k)
            layers.push_back({card.x - k * step, card.y + dy - k * step,
                              card.w + 2 * static_cast<uint32_t>(k * step),
                              card.h + 2 * static_cast<uint32_t>(k * step)});
        return layers;
    };
    struct Case {
        std::vector<Rect> layers;
        Rect hole;
        uint8_t alpha;
    };
    std::mt19937 rng(11);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    std::vector<Case> cases = {
        {rings({30, 20, 60, 40}, 2, 5), {42, 32, 36, 16}, 3},
        {rings({30, 20, 60, 40}, 1, 5), {}, 3},
        {rings({-10, 50, 70, 40}, 3, 7), {2, 62, 46, 16}, 40},
        {rings({30, 20, 60, 40}, 2, 5), {0, 0, 120, 90}, 3},  // all hidden
        {rings({30, 20, 60, 40}, 2, 5), {40, 30, 40, 20}, 255},
        {rings({30, 20, 60, 40}, 2, 5), {40, 30, 40, 20}, 0},
        {{}, {}, 3},
    };
    // Layers that cross rather than nest, and holes anywhere.
    for (int i = 0; i < 40; ++i) {
        Case c;
        // below(6) gives 0 to 5, so each random case has 1 to 6 layers; widths and heights may be
        // 0.
        for (int k = static_cast<int>(below(6)); k >= 0; --k)
            c.layers.push_back({static_cast<int32_t>(below(140)) - 20,
                                static_cast<int32_t>(below(110)) - 20, below(90), below(70)});
        c.hole = {static_cast<int32_t>(below(120)) - 10, static_cast<int32_t>(below(90)) - 10,
                  below(60), below(50)};
        // Every fifth random case uses alpha 255 to exercise the plain store.
        c.alpha = static_cast<uint8_t>(i % 5 == 0 ? 255 : below(256));
        cases.push_back(c);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Framebuffer fb = canvas(120, 90, 0);
        // Background top bytes are zero here, so both paths start from the same words.
        for (uint32_t& p : fb.pixels) p = rng() & 0xFFFFFF;
        // A copy taken before drawing, for the reference to draw on.
        Framebuffer want = fb;
        // Every third case blends towards black (colour 0).
        const uint32_t colour = i % 3 == 0 ? 0 : rng() & 0xFFFFFF;
        blend_layers(fb, c.layers, c.hole, colour, c.alpha);
        reference(want, c.layers, c.hole, colour, c.alpha);
        ASSERT_EQ(fb.pixels, want.pixels) << "case " << i;
        // Damage is the layer list as given, in order; the hole is not cut out of it.
        EXPECT_EQ(fb.damage, c.layers) << "case " << i;
    }
}

// The framed box must equal a border-coloured rounded rect with a fill-coloured one drawn 1 pixel
// inside it, using radius − 1.
TEST(Framebuffer, FramedBoxPaintsLikeTheBorderBoxUnderTheInsetBox) {
    std::mt19937 rng(5);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    struct Case {
        Rect rect;
        uint32_t radius;
    };
    std::vector<Case> cases = {
        {{10, 10, 60, 40}, 9}, {{10, 10, 60, 40}, 0}, {{10, 10, 60, 40}, 1}, {{10, 10, 60, 40}, 2},
        {{10, 10, 4, 40}, 9},  {{10, 10, 60, 5}, 9},  {{10, 10, 1, 1}, 3},   {{10, 10, 0, 7}, 3},
        {{-5, -3, 30, 20}, 6}, {{70, 50, 30, 20}, 6}, {{0, 0, 80, 60}, 100}, {{10, 10, 60, 40}, 20},
    };
    // Sixty random cases add off-canvas positions, zero sizes and radii up to 15.
    for (int i = 0; i < 60; ++i)
        cases.push_back({{static_cast<int32_t>(below(100)) - 15,
                          static_cast<int32_t>(below(80)) - 15, below(70), below(60)},
                         below(16)});
    for (const Case& c : cases) {
        Framebuffer fb = canvas(90, 70, 0);
        for (uint32_t& p : fb.pixels) p = rng() & 0xFFFFFF;
        Framebuffer want = fb;
        const uint32_t border = rng() & 0xFFFFFF, fill = rng() & 0xFFFFFF;
        fill_framed_rounded_rect(fb, c.rect, c.radius, border, fill);
        fill_rounded_rect(want, c.rect, c.radius, border);
        // A side of 2 or less leaves no inside, for example w = 1 gives an inner width of 0, so
        // only the border colour shows.
        const Rect inner{c.rect.x + 1, c.rect.y + 1, c.rect.w > 2 ? c.rect.w - 2 : 0,
                         c.rect.h > 2 ? c.rect.h - 2 : 0};
        // The inner radius is one less than the outer one, floored at 0.
        fill_rounded_rect(want, inner, c.radius > 0 ? c.radius - 1 : 0, fill);
        ASSERT_EQ(fb.pixels, want.pixels) << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x"
                                          << c.rect.h << " r" << c.radius;
    }
}

TEST(Framebuffer, BlendRectClipsAndRecordsEvenWhenOutside) {
    Framebuffer fb = canvas(4, 4, kBlack);
    // On the 4 × 4 canvas the rect keeps only x 0..1 and y 2..3; alpha 255 makes those pixels
    // exactly white.
    blend_rect(fb, {-2, 2, 4, 9}, kWhite, 255);
    expect_painted_exactly(fb, 0, 2, 2, 4, kWhite, kBlack);
    // Fully off the canvas, so nothing changes, but the rect is still recorded.
    blend_rect(fb, {10, 10, 3, 3}, kWhite, 128);
    EXPECT_EQ(fb.damage, (std::vector<Rect>{{-2, 2, 4, 9}, {10, 10, 3, 3}}));
}

// take_damage returns the bounding box of every recorded rect after clipping to the canvas, as one
// rect or none, and empties the list.
TEST(Framebuffer, TakeDamageReturnsTheClippedUnion) {
    const struct {
        std::vector<Rect> recorded;
        std::vector<Rect> want;
    } cases[] = {
        {{}, {}},
        {{{-10, -10, 5, 5}}, {}},
        {{{0, 0, 10, 10}, {20, 20, 5, 5}}, {{0, 0, 25, 25}}},
        {{{-10, -10, 15, 15}, {90, 95, 30, 30}}, {{0, 0, 100, 100}}},
        {{{30, 40, 0, 5}, {5, 6, 2, 2}, {200, 0, 5, 5}}, {{5, 6, 2, 2}}},
        {{{7, 8, 3, 3}, {1, 9, 2, 1}}, {{1, 8, 9, 3}}},
    };
    for (const auto& c : cases) {
        Framebuffer fb = canvas(100, 100, kBlack);
        fb.damage = c.recorded;
        EXPECT_EQ(take_damage(fb), c.want);
        EXPECT_TRUE(fb.damage.empty());
    }
}

// The resize's whole-canvas damage swallows every later rect once clipped; after one take the list
// is empty, so a second take returns nothing.
TEST(Framebuffer, DamageFollowsTheFrameOrder) {
    Framebuffer fb;
    resize_framebuffer(fb, 50, 40);
    fill_rect(fb, {1, 2, 3, 4}, kWhite);
    blend_rect(fb, {-5, 0, 2, 2}, kWhite, 10);
    EXPECT_EQ(fb.damage, (std::vector<Rect>{{0, 0, 50, 40}, {1, 2, 3, 4}, {-5, 0, 2, 2}}));
    EXPECT_EQ(take_damage(fb), (std::vector<Rect>{{0, 0, 50, 40}}));
    EXPECT_TRUE(take_damage(fb).empty());
}

}  // namespace
}  // namespace tsry
