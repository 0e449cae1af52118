// label: canvas
// Coverage-mask blits checked pixel for pixel against a plain model of the
// blend: floor((src × a + dst × (255 − a)) / 255) per channel, top byte 0,
// zero coverage untouched. The row code works in groups of four pixels with
// an overlapping last group, so widths, clip offsets and coverage mixes vary.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "render/canvas/framebuffer.h"
#include "render/canvas/glyph_cache.h"

namespace tsry {
namespace {

uint32_t model_blend(uint32_t dst, uint32_t src, uint32_t a) {
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a)) / 255) << shift;
    }
    return out;
}

// What blit_glyph must leave in `pixels` for a mask image.
std::vector<uint32_t> model_blit(std::vector<uint32_t> pixels, uint32_t fb_w, uint32_t fb_h,
                                 const TextDrawContext& ctx, const GlyphImage& img, int32_t gx,
                                 int32_t gy, uint32_t colour) {
    for (uint32_t r = 0; r < img.height; ++r) {
        for (uint32_t c = 0; c < img.width; ++c) {
            const int64_t px = int64_t{ctx.x} + gx + img.left + c;
            const int64_t py = int64_t{ctx.y} + gy - img.top + r;
            const bool in_clip = px >= ctx.clip.x && px < int64_t{ctx.clip.x} + ctx.clip.w &&
                                 py >= ctx.clip.y && py < int64_t{ctx.clip.y} + ctx.clip.h;
            const bool on_canvas = px >= 0 && px < fb_w && py >= 0 && py < fb_h;
            const uint8_t m = img.data[r * img.width + c];
            if (!in_clip || !on_canvas || m == 0) continue;
            uint32_t& p = pixels[static_cast<size_t>(px) + static_cast<size_t>(py) * fb_w];
            p = model_blend(p, colour, m);
        }
    }
    return pixels;
}

TEST(GlyphMaskBlend, EveryCoverageValueMatchesTheFormula) {
    // One row holding coverage 0..255 over varied backgrounds, for colours at
    // the channel extremes and in between (the alpha byte must be ignored).
    const uint32_t colours[] = {0x000000,   0xFFFFFF,   0xFF00FF, 0x00FF00,
                                0x80E9E2D6, 0xFF123456, 0x7F7F80};
    const uint32_t backgrounds[] = {0x000000, 0xFFFFFF, 0xFF211E1B, 0x01FE7F80, 0xAB00FF00};
    GlyphImage img{GlyphImageKind::Mask, 0, 0, 256, 1, std::vector<uint8_t>(256)};
    for (uint32_t i = 0; i < 256; ++i) img.data[i] = static_cast<uint8_t>(i);
    for (uint32_t colour : colours) {
        for (uint32_t bg : backgrounds) {
            SCOPED_TRACE(::testing::Message() << std::hex << "colour " << colour << " bg " << bg);
            Framebuffer fb;
            resize_framebuffer(fb, 256, 1);
            std::fill(fb.pixels.begin(), fb.pixels.end(), bg);
            const TextDrawContext ctx{&fb, 0, 0, {0, 0, 256, 1}};
            const std::vector<uint32_t> want =
                model_blit(fb.pixels, 256, 1, ctx, img, 0, 0, colour);
            blit_glyph(ctx, img, 0, 0, colour);
            for (uint32_t x = 0; x < 256; ++x) ASSERT_EQ(fb.pixels[x], want[x]) << "coverage " << x;
        }
    }
}

TEST(GlyphMaskBlend, RandomMasksColoursAndClipsMatchTheFormula) {
    constexpr uint32_t kW = 48, kH = 12;
    std::mt19937 rng(20261215);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int trial = 0; trial < 2000; ++trial) {
        Framebuffer fb;
        resize_framebuffer(fb, kW, kH);
        for (uint32_t& p : fb.pixels) p = static_cast<uint32_t>(rng());  // top bytes too

        // Widths 1..40 cover rows shorter than a group, exact groups and
        // every tail length; coverage mixes empty, solid and partial bytes.
        const uint32_t w = 1 + below(40), h = 1 + below(6);
        GlyphImage img{GlyphImageKind::Mask,
                       static_cast<int32_t>(below(7)) - 3,
                       static_cast<int32_t>(below(h + 3)),
                       w,
                       h,
                       std::vector<uint8_t>(w * h)};
        const uint32_t style = below(4);  // 0: mixed, 1: mostly empty, 2: mostly solid, 3: partial
        for (uint8_t& m : img.data) {
            const uint32_t k = below(10);
            if (style == 1) {
                m = k < 8 ? 0 : static_cast<uint8_t>(below(256));
            } else if (style == 2) {
                m = k < 8 ? 255 : static_cast<uint8_t>(below(256));
            } else if (style == 3) {
                m = static_cast<uint8_t>(1 + below(254));
            } else {
                m = k < 4 ? 0 : k < 7 ? 255 : static_cast<uint8_t>(below(256));
            }
        }
        const uint32_t colour = static_cast<uint32_t>(rng());
        // Clips that cut the image at any column, sometimes past the canvas.
        const Rect clip{static_cast<int32_t>(below(kW + 8)) - 8,
                        static_cast<int32_t>(below(kH + 4)) - 4, below(kW + 16), below(kH + 8)};
        const TextDrawContext ctx{&fb, static_cast<int32_t>(below(9)) - 4,
                                  static_cast<int32_t>(below(5)) - 2, clip};
        const int32_t gx = static_cast<int32_t>(below(kW + 8)) - 12;
        const int32_t gy = static_cast<int32_t>(below(kH + 8)) - 2;

        const std::vector<uint32_t> want = model_blit(fb.pixels, kW, kH, ctx, img, gx, gy, colour);
        blit_glyph(ctx, img, gx, gy, colour);
        ASSERT_EQ(fb.pixels, want)
            << "trial " << trial << " image " << w << "x" << h << " at " << gx << "," << gy
            << " clip " << clip.x << "," << clip.y << " " << clip.w << "x" << clip.h;
    }
}

}  // namespace
}  // namespace tsry
