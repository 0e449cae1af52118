// Blending of cached glyph images and of the text engine's decoration
// rectangles into the canvas, clipped to the draw's clip and the canvas.
#include <algorithm>

#include "render/canvas/framebuffer.h"

namespace tsry {
namespace {

// The drawable window of one draw: the clip intersected with the canvas, as
// half-open 64-bit bounds (empty when x0 >= x1 or y0 >= y1).
struct DrawBounds {
    int64_t x0, y0, x1, y1;
};

DrawBounds draw_bounds(const TextDrawContext& ctx) {
    return DrawBounds{std::max<int64_t>(ctx.clip.x, 0), std::max<int64_t>(ctx.clip.y, 0),
                      std::min<int64_t>(rect_right(ctx.clip), ctx.fb->width),
                      std::min<int64_t>(rect_bottom(ctx.clip), ctx.fb->height)};
}

}  // namespace

void blit_glyph(const TextDrawContext& ctx, const GlyphImage& image, int32_t glyph_x,
                int32_t glyph_y, uint32_t colour) {
    const size_t bpp = image.kind == GlyphImageKind::Mask    ? 1
                       : image.kind == GlyphImageKind::Color ? 4
                                                             : 0;
    if (bpp == 0 || image.width == 0 || image.height == 0) return;
    if (image.data.size() < size_t{image.width} * image.height * bpp) return;  // malformed image

    const DrawBounds b = draw_bounds(ctx);
    const int64_t ox = int64_t{ctx.x} + glyph_x + image.left;  // canvas column of image column 0
    const int64_t oy = int64_t{ctx.y} + glyph_y - image.top;   // canvas row of image row 0
    // Image rows and columns that land inside the bounds.
    const int64_t c0 = std::max<int64_t>(0, b.x0 - ox);
    const int64_t c1 = std::min<int64_t>(image.width, b.x1 - ox);
    const int64_t r0 = std::max<int64_t>(0, b.y0 - oy);
    const int64_t r1 = std::min<int64_t>(image.height, b.y1 - oy);
    if (c0 >= c1 || r0 >= r1) return;

    Framebuffer& fb = *ctx.fb;
    const size_t n = static_cast<size_t>(c1 - c0);
    for (int64_t r = r0; r < r1; ++r) {
        uint32_t* dst = fb.pixels.data() + static_cast<size_t>(oy + r) * fb.width +
                        static_cast<size_t>(ox + c0);
        const uint8_t* src = image.data.data() +
                             (static_cast<size_t>(r) * image.width + static_cast<size_t>(c0)) * bpp;
        if (bpp == 1) {
            // Glyph masks are mostly empty or solid; both skip the arithmetic.
            for (size_t i = 0; i < n; ++i) {
                const uint8_t m = src[i];
                if (m == 255) {
                    dst[i] = colour & 0xFFFFFF;  // what the formula gives at full coverage
                } else if (m != 0) {
                    dst[i] = blend_pixel(dst[i], colour, m);
                }
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* px = src + i * 4;
                if (px[3] != 0) {
                    const uint32_t rgb = uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
                    dst[i] = blend_pixel(dst[i], rgb, px[3]);
                }
            }
        }
    }
}

void blend_pixel_rect(const TextDrawContext& ctx, int32_t dx, int32_t dy, uint32_t w, uint32_t h,
                      uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 0) return;
    const DrawBounds b = draw_bounds(ctx);
    const int64_t left = int64_t{ctx.x} + dx, top = int64_t{ctx.y} + dy;
    const int64_t x0 = std::max(left, b.x0), x1 = std::min(left + w, b.x1);
    const int64_t y0 = std::max(top, b.y0), y1 = std::min(top + h, b.y1);
    Framebuffer& fb = *ctx.fb;
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* row = fb.pixels.data() + static_cast<size_t>(y) * fb.width;
        for (int64_t x = x0; x < x1; ++x) row[x] = blend_pixel(row[x], argb, alpha);
    }
}

}  // namespace tsry
