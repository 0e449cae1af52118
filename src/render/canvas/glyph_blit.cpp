// Blending of cached glyph images and of the text engine's decoration
// rectangles into the canvas, clipped to the draw's clip and the canvas.
// Coverage-mask rows, the bulk of text drawing, go four pixels at a time
// through SSE2 where available, with the same exact integer arithmetic as the
// scalar blend_pixel.
#include <algorithm>
#include <cstring>

#include "render/canvas/framebuffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsry {
namespace {

// One mask row, pixel by pixel: zero coverage leaves the pixel (top byte
// included) alone, full coverage stores the colour, anything else blends.
void blend_mask_row_scalar(uint32_t* dst, const uint8_t* mask, size_t n, uint32_t colour) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t m = mask[i];
        if (m == 255) {
            dst[i] = colour & 0xFFFFFF;  // what the formula gives at full coverage
        } else if (m != 0) {
            dst[i] = blend_pixel(dst[i], colour, m);
        }
    }
}

#if defined(__SSE2__)

// The per-group helpers sit in the row's inner loop; a call there costs as
// much as the blend.
#if defined(__GNUC__)
#define TSRY_ROW_INLINE inline __attribute__((always_inline))
#else
#define TSRY_ROW_INLINE inline
#endif

// The colour's channels as 16-bit lanes for two pixels (B, G, R, 0, B, G, R, 0).
TSRY_ROW_INLINE __m128i colour_lanes(uint32_t colour) {
    const short b = static_cast<short>(colour & 0xFF);
    const short g = static_cast<short>((colour >> 8) & 0xFF);
    const short r = static_cast<short>((colour >> 16) & 0xFF);
    return _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
}

// Four pixels d blended with the colour at their four coverage bytes m4 (the
// first pixel's in the low byte). Each channel is widened to 16 bits:
// src × a + dst × (255 − a) <= 65025, and (v + 1 + (v >> 8)) >> 8 is the exact
// floor(v / 255) there. Pixels of zero coverage come back unchanged.
TSRY_ROW_INLINE __m128i blend4(__m128i d, uint32_t m4, __m128i src) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    // Each pixel's coverage repeated over its four bytes.
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(m4));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i inv = _mm_xor_si128(a, _mm_set1_epi8(static_cast<char>(0xFF)));  // 255 − a
    auto half = [&](__m128i d16, __m128i a16, __m128i inv16) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(src, a16), _mm_mullo_epi16(d16, inv16));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    const __m128i lo =
        half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(inv, zero));
    const __m128i hi =
        half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(inv, zero));
    const __m128i blended = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
    const __m128i keep = _mm_cmpeq_epi8(a, zero);  // whole pixels of zero coverage
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, blended));
}

TSRY_ROW_INLINE uint32_t load4(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The SSE2 row. The last four pixels are loaded before the row is touched and
// blended from those original values, so a tail that overlaps the previous
// group writes the same result twice instead of blending twice.
void blend_mask_row(uint32_t* dst, const uint8_t* mask, size_t n, uint32_t colour) {
    if (n < 4) {
        blend_mask_row_scalar(dst, mask, n, colour);
        return;
    }
    const __m128i src = colour_lanes(colour);
    const __m128i solid = _mm_set1_epi32(static_cast<int>(colour & 0xFFFFFF));
    auto group = [&](uint32_t* p, __m128i d, uint32_t m4) {
        if (m4 == 0) return;  // empty: leave the pixels alone
        const __m128i out = m4 == 0xFFFFFFFFu ? solid : blend4(d, m4, src);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    };
    const size_t last = n - 4;
    const __m128i last_d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + last));
    const uint32_t last_m = load4(mask + last);
    for (size_t i = 0; i < last; i += 4) {
        group(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)), load4(mask + i));
    }
    group(dst + last, last_d, last_m);
}

#else

void blend_mask_row(uint32_t* dst, const uint8_t* mask, size_t n, uint32_t colour) {
    blend_mask_row_scalar(dst, mask, n, colour);
}

#endif

// The drawable window of one draw: the clip intersected with the canvas, as
// half-open 64-bit bounds (empty when x0 >= x1 or y0 >= y1).
struct DrawBounds {
    int64_t x0, y0, x1, y1;
};

DrawBounds draw_bounds(const TextDrawContext& ctx) {
    const PixelSpan& l = ctx.fb->limit;
    return DrawBounds{std::max<int64_t>({ctx.clip.x, 0, l.x0}),
                      std::max<int64_t>({ctx.clip.y, 0, l.y0}),
                      std::min<int64_t>({rect_right(ctx.clip), ctx.fb->width, l.x1}),
                      std::min<int64_t>({rect_bottom(ctx.clip), ctx.fb->height, l.y1})};
}

}  // namespace

void blit_glyph(const TextDrawContext& ctx, const GlyphImage& image, int32_t glyph_x,
                int32_t glyph_y, uint32_t colour) {
    if (ctx.fb->recording)
        return record_op(*ctx.fb, DrawOp{.kind = DrawOpKind::Glyph,
                                         .rect = ctx.clip,
                                         .x = ctx.x,
                                         .y = ctx.y,
                                         .dx = glyph_x,
                                         .dy = glyph_y,
                                         .colour = colour,
                                         .image = &image,
                                         .bounds = {},
                                         .key = 0});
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
        uint32_t* dst =
            pixel_data(fb) + static_cast<size_t>(oy + r) * fb.width + static_cast<size_t>(ox + c0);
        const uint8_t* src = image.data.data() +
                             (static_cast<size_t>(r) * image.width + static_cast<size_t>(c0)) * bpp;
        if (bpp == 1) {
            blend_mask_row(dst, src, n, colour);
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
    if (ctx.fb->recording)
        return record_op(*ctx.fb, DrawOp{.kind = DrawOpKind::PixelRect,
                                         .rect = ctx.clip,
                                         .x = ctx.x,
                                         .y = ctx.y,
                                         .dx = dx,
                                         .dy = dy,
                                         .w = w,
                                         .h = h,
                                         .colour = argb,
                                         .bounds = {},
                                         .key = 0});
    const uint32_t alpha = argb >> 24;
    if (alpha == 0) return;
    const DrawBounds b = draw_bounds(ctx);
    const int64_t left = int64_t{ctx.x} + dx, top = int64_t{ctx.y} + dy;
    const int64_t x0 = std::max(left, b.x0), x1 = std::min(left + w, b.x1);
    const int64_t y0 = std::max(top, b.y0), y1 = std::min(top + h, b.y1);
    Framebuffer& fb = *ctx.fb;
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* row = pixel_data(fb) + static_cast<size_t>(y) * fb.width;
        for (int64_t x = x0; x < x1; ++x) row[x] = blend_pixel(row[x], argb, alpha);
    }
}

}  // namespace tsry
