// Glyph rasteriser over FreeType. Bitmap-only colour fonts (emoji strikes)
// are scaled from their nearest strike to the wanted size.
#include "render/text/glyph_raster.h"

#include <algorithm>
#include <cmath>

#include "render/text/font_system_state.h"

namespace tsry {
namespace {

// Colour glyphs come premultiplied in BGRA; the canvas wants straight RGBA.
void bgra_to_rgba(const FT_Bitmap& bm, GlyphImage& img) {
    // Rows of the FreeType bitmap lie pitch bytes apart, which need not equal width * 4, so each
    // row is addressed through pitch while the output rows are packed tightly.
    img.data.resize(size_t{img.width} * img.height * 4);
    for (uint32_t r = 0; r < img.height; ++r) {
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        uint8_t* dst = img.data.data() + size_t{r} * img.width * 4;
        for (uint32_t c = 0; c < img.width; ++c) {
            const uint8_t b = src[c * 4], g = src[c * 4 + 1], rr = src[c * 4 + 2],
                          a = src[c * 4 + 3];
            // Un-premultiplies with rounding as (v * 255 + a / 2) / a, clamped to 255; for
            // example, v = 64 and a = 128 give (16320 + 64) / 128 = 128. A fully transparent pixel
            // gets colour 0.
            auto straight = [a](uint8_t v) {
                return a == 0 ? uint8_t{0}
                              : static_cast<uint8_t>(std::min(255u, (v * 255u + a / 2) / a));
            };
            // The source bytes come as B, G, R, A and are written out as R, G, B, A.
            dst[c * 4] = straight(rr);
            dst[c * 4 + 1] = straight(g);
            dst[c * 4 + 2] = straight(b);
            dst[c * 4 + 3] = a;
        }
    }
}

// Box-filters a straight RGBA image by factor (< 1 shrinks).
GlyphImage scale_rgba(const GlyphImage& src, float factor) {
    GlyphImage out;
    out.kind = GlyphImageKind::Color;
    // Each side is rounded and kept at least one pixel, so a tiny factor still gives an image; the
    // bearings scale by the same factor.
    out.width = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(src.width * factor)));
    out.height = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(src.height * factor)));
    out.left = static_cast<int32_t>(std::lround(src.left * factor));
    out.top = static_cast<int32_t>(std::lround(src.top * factor));
    out.data.assign(size_t{out.width} * out.height * 4, 0);
    // These are source pixels per output pixel; for example, a width of 136 scaled by 0.5 gives
    // 68, so sx = 2.
    const float sx = static_cast<float>(src.width) / out.width;
    const float sy = static_cast<float>(src.height) / out.height;
    for (uint32_t y = 0; y < out.height; ++y) {
        // Each output row averages source rows [y0, y1), clamped to the source height and never
        // empty. With sy = 2, y = 3 covers rows 6 and 7. When enlarging (sy < 1), the box is a
        // single row.
        const uint32_t y0 = static_cast<uint32_t>(y * sy);
        const uint32_t y1 =
            std::max(y0 + 1, std::min(src.height, static_cast<uint32_t>((y + 1) * sy)));
        for (uint32_t x = 0; x < out.width; ++x) {
            const uint32_t x0 = static_cast<uint32_t>(x * sx);
            const uint32_t x1 =
                std::max(x0 + 1, std::min(src.width, static_cast<uint32_t>((x + 1) * sx)));
            // Average in premultiplied form so transparent edges do not darken.
            double r = 0, g = 0, b = 0, a = 0;
            uint32_t n = 0;
            for (uint32_t yy = y0; yy < y1; ++yy) {
                for (uint32_t xx = x0; xx < x1; ++xx) {
                    const uint8_t* p = src.data.data() + (size_t{yy} * src.width + xx) * 4;
                    // Colour sums are weighted by their pixel's alpha, while alpha itself is
                    // summed unweighted.
                    const double pa = p[3] / 255.0;
                    r += p[0] * pa;
                    g += p[1] * pa;
                    b += p[2] * pa;
                    a += p[3];
                    ++n;
                }
            }
            uint8_t* d = out.data.data() + (size_t{y} * out.width + x) * 4;
            // Since k = 255 / total alpha, r * k is the alpha-weighted mean colour. A box with
            // zero alpha keeps the zeros from assign.
            const double alpha = a / n;
            if (alpha > 0) {
                const double k = 255.0 / alpha / n;
                d[0] = static_cast<uint8_t>(std::min(255.0, r * k + 0.5));
                d[1] = static_cast<uint8_t>(std::min(255.0, g * k + 0.5));
                d[2] = static_cast<uint8_t>(std::min(255.0, b * k + 0.5));
                d[3] = static_cast<uint8_t>(alpha + 0.5);
            }
        }
    }
    return out;
}

}  // namespace

PhysicalGlyph physical_glyph(const LayoutGlyph& glyph, float baseline, float offset_x,
                             float offset_y) {
    PhysicalGlyph p;
    // The pen x is split into a whole pixel and a quarter-pixel bin. For x = 10.9, the fraction
    // 0.9 * 4 rounds to 4, which wraps to bin 0 of pixel 11.
    const float x = offset_x + glyph.x + glyph.x_offset;
    float whole = std::floor(x);
    int bin = static_cast<int>(std::lround((x - whole) * glyph_x_bins));
    if (bin == glyph_x_bins) {
        bin = 0;
        whole += 1;
    }
    p.x = static_cast<int32_t>(whole);
    // Only x gets subpixel bins; y is rounded to a whole pixel.
    p.y = static_cast<int32_t>(std::lround(offset_y + baseline + glyph.y_offset));
    p.key.font_id = static_cast<uint32_t>(glyph.face);
    p.key.glyph_id = glyph.glyph_id;
    // The size is stored in 26.6 fixed point, as FreeType takes it; for example, 13.5 px becomes
    // 864.
    p.key.size_64 = static_cast<uint32_t>(std::lround(glyph.font_size * 64));
    p.key.x_bin = static_cast<uint8_t>(bin);
    return p;
}

std::optional<GlyphImage> rasterize_glyph(FontSystem& fs, const GlyphKey& key) {
    OpenFace* f = open_face(*fs.state, static_cast<int>(key.font_id));
    // A face that cannot be opened, or a zero size, yields no image.
    if (!f || key.size_64 == 0) return std::nullopt;
    FT_Face face = f->ft;
    float strike_scale = 1;
    if (FT_IS_SCALABLE(face)) {
        // At 72 dpi, the 26.6 char size equals pixels per em.
        if (FT_Set_Char_Size(face, 0, key.size_64, 72, 72) != 0) return std::nullopt;
    } else if (face->num_fixed_sizes > 0) {
        // The smallest strike at least as large as wanted, else the largest.
        const float want = key.size_64 / 64.0f;
        // For example, with strikes of 20, 64 and 128 ppem and a wanted size of 32, best moves
        // from 20 to 64 and then stays at 64, since 128 is larger than 64. y_ppem is in 26.6
        // units, hence the division by 64.
        int best = 0;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            const float ppem = face->available_sizes[i].y_ppem / 64.0f;
            const float best_ppem = face->available_sizes[best].y_ppem / 64.0f;
            if ((ppem >= want && (best_ppem < want || ppem < best_ppem)) ||
                (best_ppem < want && ppem > best_ppem))
                best = i;
        }
        if (FT_Select_Size(face, best) != 0) return std::nullopt;
        // In that example the scale is 32 / 64 = 0.5, applied below to colour bitmaps.
        strike_scale = want / (face->available_sizes[best].y_ppem / 64.0f);
    } else {
        return std::nullopt;
    }
    // The bin shifts the outline right by bin / 4 pixel in 26.6 units (bin 2 gives 32, half a
    // pixel). The transform stays on the face, so it is reset after loading to leave later loads
    // unshifted.
    FT_Vector delta{static_cast<FT_Pos>(key.x_bin) * 64 / glyph_x_bins, 0};
    FT_Set_Transform(face, nullptr, &delta);
    const FT_Error err = FT_Load_Glyph(face, key.glyph_id, FT_LOAD_TARGET_LIGHT | FT_LOAD_COLOR);
    FT_Set_Transform(face, nullptr, nullptr);
    if (err != 0) return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    // Bitmap glyphs arrive already rendered; outlines are rendered to 8-bit coverage.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return std::nullopt;
    const FT_Bitmap& bm = slot->bitmap;
    // An empty bitmap, such as a space, gives no image.
    if (bm.width == 0 || bm.rows == 0) return std::nullopt;

    GlyphImage img;
    img.left = slot->bitmap_left;
    img.top = slot->bitmap_top;
    img.width = bm.width;
    img.height = bm.rows;
    switch (bm.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
            img.kind = GlyphImageKind::Mask;
            img.data.resize(size_t{img.width} * img.height);
            for (uint32_t r = 0; r < img.height; ++r)
                std::copy_n(bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, img.width,
                            img.data.data() + size_t{r} * img.width);
            break;
        case FT_PIXEL_MODE_MONO:
            img.kind = GlyphImageKind::Mask;
            img.data.resize(size_t{img.width} * img.height);
            // A monochrome bitmap holds one bit per pixel, high bit first, which is expanded to
            // coverage 0 or 255.
            for (uint32_t r = 0; r < img.height; ++r)
                for (uint32_t c = 0; c < img.width; ++c)
                    img.data[size_t{r} * img.width + c] =
                        (bm.buffer[static_cast<ptrdiff_t>(r) * bm.pitch + c / 8] &
                         (0x80 >> (c % 8)))
                            ? 255
                            : 0;
            break;
        case FT_PIXEL_MODE_BGRA:
            img.kind = GlyphImageKind::Color;
            bgra_to_rgba(bm, img);
            // A colour strike is resized to the wanted size; a scale within 0.001 of 1 skips the
            // pass.
            if (strike_scale < 0.999f || strike_scale > 1.001f) img = scale_rgba(img, strike_scale);
            break;
        default:
            return std::nullopt;
    }
    return img;
}

}  // namespace tsry
