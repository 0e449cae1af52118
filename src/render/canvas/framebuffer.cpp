// The canvas primitives: resize, opaque and rounded fills, translucent fills
// and damage. Opaque rows are written as one contiguous run; translucent rows
// go through a 4-pixel SSE2 loop where available, with the same exact integer
// arithmetic as the scalar blend_pixel.
#include "render/canvas/framebuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/check.h"
#include "render/canvas/saturate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsry {
namespace {

// One opaque row. Explicit 16-byte stores: at the default optimisation level
// the compiler writes a 32-bit fill loop one pixel at a time.
void fill_row(uint32_t* p, size_t n, uint32_t colour) {
    // One index carries through all three loops, so each pixel is written exactly once. For n =
    // 23, the 16-wide loop covers 0–15, the 4-wide loop covers 16–19, and the scalar loop covers
    // 20–22. The stores are unaligned, so p needs no 16-byte alignment.
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 16 <= n; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 12), v);
    }
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
    for (; i < n; ++i) p[i] = colour;
}

// The source products are computed once for the row. Only the destination is read per pixel.
// Groups of four go through SSE2, and whatever is left goes through blend_pixel.
void blend_row(uint32_t* p, uint32_t n, uint32_t colour, uint32_t alpha) {
    uint32_t i = 0;
#if defined(__SSE2__)
    // Channels widened to 16-bit lanes: dst × (255 − a) + src × a fits in
    // 16 bits, and (v + 1 + (v >> 8)) >> 8 divides by 255 exactly.
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - alpha));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i rgb_mask = _mm_set1_epi32(0x00FFFFFF);
    // Each product can reach 255 × 255 = 65025, above a short's range. The conversion keeps the
    // low 16 bits, and the lane adds wrap while _mm_srli_epi16 shifts logically, so each lane acts
    // as an unsigned 16-bit value.
    const short sb = static_cast<short>((colour & 0xFF) * alpha);
    const short sg = static_cast<short>(((colour >> 8) & 0xFF) * alpha);
    const short sr = static_cast<short>(((colour >> 16) & 0xFF) * alpha);
    // Lanes are B, G, R, 0 because a little-endian 0x00RRGGBB pixel unpacks with blue first. The
    // fourth lane adds nothing, so the top byte only scales down and is cleared afterwards.
    const __m128i src = _mm_setr_epi16(sb, sg, sr, 0, sb, sg, sr, 0);
    // Worked example with dst 100, src 200 and alpha 128: v = 100 × 127 + 25600 = 38300. Then v >>
    // 8 = 149, and (38300 + 1 + 149) >> 8 = 150, which is floor(38300 / 255).
    auto half = [&](__m128i d) {
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, inv), src);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // The low unpack widens pixels 0 and 1, and the high unpack widens pixels 2 and 3, each
        // into eight 16-bit lanes.
        __m128i lo = half(_mm_unpacklo_epi8(d, zero));
        __m128i hi = half(_mm_unpackhi_epi8(d, zero));
        // Every lane already fits a byte, so the saturating pack does not change a value. The mask
        // zeroes the blended top byte so the result matches blend_pixel.
        __m128i out = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb_mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), out);
    }
#endif
    // This handles the fewer-than-four remainder, or the whole row when SSE2 is absent.
    for (; i < n; ++i) p[i] = blend_pixel(p[i], colour, alpha);
}

// Blends one corner pixel at coverage a, in single precision as the corner
// formula asks: round-half-away(dst × (1 − a) + src × a) per channel.
uint32_t corner_pixel(uint32_t dst, uint32_t src, float a) {
    // Only shifts 16, 8 and 0 are visited, so the top byte of the result stays 0. With d = 0, s =
    // 255 and a = 0.5, the value 127.5 rounds to 128.
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        float d = static_cast<float>((dst >> shift) & 0xFF);
        float s = static_cast<float>((src >> shift) & 0xFF);
        long v = std::lround(d * (1.0f - a) + s * a);
        out |= static_cast<uint32_t>(std::clamp(v, 0L, 255L)) << shift;
    }
    return out;
}

}  // namespace

void resize_framebuffer(Framebuffer& fb, uint32_t width, uint32_t height) {
    // A canvas painted in place has no pixels of its own. It is therefore reallocated and refilled
    // even at the same size, and the external target is dropped.
    if (fb.in_place) {
        fb.in_place = nullptr;
        fb.fresh_target = false;
        fb.pixels.assign(size_t{width} * size_t{height}, canvas_new_pixel);
    } else {
        if (fb.width == width && fb.height == height) return;
        // The buffer stays flat, so a width change moves pixels between rows. Going from width 4
        // to 3, the old (0,1) at index 4 now shows at (1,1).
        fb.pixels.resize(size_t{width} * size_t{height}, canvas_new_pixel);
    }
    fb.width = width;
    fb.height = height;
    fb.damage.push_back(Rect{0, 0, width, height});
    invalidate_recorded_frame(fb);
}

void paint_in_place(Framebuffer& fb, uint32_t width, uint32_t height, std::span<uint32_t> target) {
    TSRY_CHECK(target.size() == size_t{width} * size_t{height},
               "paint_in_place needs exactly width x height pixels");
    // Swapping with an empty vector releases the capacity, which clear() would keep.
    std::vector<uint32_t>().swap(fb.pixels);
    fb.in_place = target.data();
    fb.fresh_target = true;
    fb.width = width;
    fb.height = height;
    fb.damage.push_back(Rect{0, 0, width, height});
    invalidate_recorded_frame(fb);
}

std::vector<std::jthread> fill_fresh_target(Framebuffer& fb, uint32_t colour) {
    std::vector<std::jthread> threads;
    // Clearing the flag before starting the threads means only the first call after paint_in_place
    // fills anything.
    if (!fb.in_place || !fb.fresh_target) return threads;
    fb.fresh_target = false;
    // Four share a 1280 x 800 window's faults in about a third of one's time;
    // one core is left to the painters.
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0, which gives one thread. Eight cores give min(7, 4) = 4
    // threads, and two cores give 1.
    const size_t count = std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
    const size_t n = size_t{fb.width} * fb.height;
    // This is a rounded-up share, so the last part may be short and fewer than count threads may
    // start. For n = 5 and count = 4, part is 2, giving starts 0, 2 and 4 with lengths 2, 2 and 1.
    // For n = 0 no thread starts.
    const size_t part = (n + count - 1) / count;
    for (size_t start = 0; start < n; start += part)
        threads.emplace_back([p = fb.in_place + start, len = std::min(part, n - start), colour] {
            fill_row(p, len, colour);
        });
    return threads;
}

void fill_rect(Framebuffer& fb, Rect rect, uint32_t colour) {
    // While recording, the op is stored and returned. Nothing is drawn and no damage is pushed
    // here.
    if (fb.recording)
        return record_op(
            fb,
            DrawOp{
                .kind = DrawOpKind::Fill, .rect = rect, .colour = colour, .bounds = {}, .key = 0});
    PixelSpan s = drawable_span(fb, rect);
    if (!s.empty()) {
        const size_t n = s.x1 - s.x0;
        for (uint32_t y = s.y0; y < s.y1; ++y) {
            // The row offset is computed in size_t, so y × width cannot overflow 32 bits.
            fill_row(pixel_data(fb) + size_t{y} * fb.width + s.x0, n, colour);
        }
    }
    // The rectangle is pushed even when its drawable span is empty.
    fb.damage.push_back(rect);
}

namespace {

// The four anti-aliased corners (r × r squares) of a rounded rectangle.
void rounded_corners(Framebuffer& fb, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t r,
                     uint32_t colour) {
    const float rf = static_cast<float>(r);
    // Positions are 64-bit and may lie off the canvas, so each one is checked against both the
    // canvas and the limit before indexing.
    auto put = [&](int64_t px, int64_t py, float a) {
        if (px < int64_t{fb.limit.x0} || py < int64_t{fb.limit.y0} || px >= int64_t{fb.width} ||
            py >= int64_t{fb.height} || px >= int64_t{fb.limit.x1} || py >= int64_t{fb.limit.y1})
            return;
        uint32_t& p = pixel_data(fb)[static_cast<size_t>(px) + static_cast<size_t>(py) * fb.width];
        p = corner_pixel(p, colour, a);
    };
    // Because r ≤ w / 2, the left columns j < r and the mirrored columns w − 1 − j ≥ r never meet;
    // the same holds for rows. No pixel is blended twice in one call.
    for (uint32_t i = 0; i < r; ++i) {
        for (uint32_t j = 0; j < r; ++j) {
            const float dx = static_cast<float>(j) + 0.5f - rf;
            const float dy = static_cast<float>(i) + 0.5f - rf;
            // Coverage comes from the distance of the pixel centre to the arc's centre at (r, r).
            // For r = 4, pixel (0,0) gives 4 − 4.95 + 0.5 < 0 and is skipped, while pixel (3,3)
            // gives about 3.8, clamped to 1.
            const float a = std::clamp(rf - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            if (!(a > 0.0f)) continue;
            put(x + j, y + i, a);
            put(x + w - 1 - j, y + i, a);
            put(x + j, y + h - 1 - i, a);
            put(x + w - 1 - j, y + h - 1 - i, a);
        }
    }
}

// fill_rect of an edge rectangle computed in 64 bits.
void fill_span(Framebuffer& fb, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t colour) {
    fill_rect(fb, Rect{clamp_coord(x), clamp_coord(y), clamp_len(w), clamp_len(h)}, colour);
}

}  // namespace

void fill_rounded_rect(Framebuffer& fb, Rect rect, uint32_t radius, uint32_t colour) {
    if (fb.recording)
        return record_op(fb, DrawOp{.kind = DrawOpKind::Rounded,
                                    .rect = rect,
                                    .radius = radius,
                                    .colour = colour,
                                    .bounds = {},
                                    .key = 0});
    // For a 10 × 6 rect with radius 8, r = min(5, 3, 8) = 3. The middle band is then 0 rows tall,
    // and the top and bottom bands cover rows 0–2 and 3–5 between the corners.
    const uint32_t r = std::min({rect.w / 2, rect.h / 2, radius});
    if (r < 1) {
        fill_rect(fb, rect, colour);
        return;
    }
    const int64_t x = rect.x, y = rect.y, w = rect.w, h = rect.h, r64 = r;
    // These three fill_rect calls each push their own damage before the whole rect is pushed at
    // the end.
    fill_rect(fb, Rect{rect.x, clamp_coord(y + r64), rect.w, clamp_len(h - 2 * r64)}, colour);
    fill_rect(fb, Rect{clamp_coord(x + r64), rect.y, clamp_len(w - 2 * r64), r}, colour);
    fill_rect(fb, Rect{clamp_coord(x + r64), clamp_coord(y + h - r64), clamp_len(w - 2 * r64), r},
              colour);
    rounded_corners(fb, x, y, w, h, r, colour);
    fb.damage.push_back(rect);
}

void fill_framed_rounded_rect(Framebuffer& fb, Rect rect, uint32_t radius, uint32_t border,
                              uint32_t fill) {
    if (fb.recording)
        return record_op(fb, DrawOp{.kind = DrawOpKind::Framed,
                                    .rect = rect,
                                    .radius = radius,
                                    .colour = border,
                                    .extra = fill,
                                    .bounds = {},
                                    .key = 0});
    const uint32_t r = std::min({rect.w / 2, rect.h / 2, radius});
    // Far from the limits of the coordinates the inner box's bands are the
    // outer's less a one-pixel frame, and its corners lie within the outer's.
    constexpr int64_t kFar = int64_t{1} << 29;
    const int64_t x = rect.x, y = rect.y, w = rect.w, h = rect.h, r64 = r;
    // At r < 2 the inner box has no corner of its own. Near the coordinate limits, the band
    // arithmetic below might not hold. Either case falls back to two whole rounded fills.
    if (r < 2 || std::abs(x) > kFar || std::abs(y) > kFar || w > kFar || h > kFar) {
        fill_rounded_rect(fb, rect, radius, border);
        const Rect inner{clamp_coord(x + 1), clamp_coord(y + 1), clamp_len(w - 2),
                         clamp_len(h - 2)};
        fill_rounded_rect(fb, inner, radius > 0 ? radius - 1 : 0, fill);
        return;
    }
    // The frame: the outer box's bands where the inner's do not cover them.
    fill_span(fb, x + r64, y, w - 2 * r64, 1, border);
    fill_span(fb, x + r64, y + h - 1, w - 2 * r64, 1, border);
    fill_span(fb, x, y + r64, 1, h - 2 * r64, border);
    fill_span(fb, x + w - 1, y + r64, 1, h - 2 * r64, border);
    // The inside, once.
    fill_span(fb, x + 1, y + r64, w - 2, h - 2 * r64, fill);
    // The inner top band spans rows y + 1 to y + r − 1, which is r − 1 rows and at least 1 because
    // r ≥ 2.
    fill_span(fb, x + r64, y + 1, w - 2 * r64, r64 - 1, fill);
    fill_span(fb, x + r64, y + h - r64, w - 2 * r64, r64 - 1, fill);
    // Corners as the two boxes paint them, the outer's first.
    rounded_corners(fb, x, y, w, h, r, border);
    // The fill corners are blended after the border's, over them, as the two plain fills would do.
    rounded_corners(fb, x + 1, y + 1, w - 2, h - 2, r - 1, fill);
    fb.damage.push_back(rect);
}

void blend_rect(Framebuffer& fb, Rect rect, uint32_t colour, uint8_t alpha) {
    if (fb.recording)
        return record_op(fb, DrawOp{.kind = DrawOpKind::Blend,
                                    .rect = rect,
                                    .colour = colour,
                                    .extra = alpha,
                                    .bounds = {},
                                    .key = 0});
    PixelSpan s = drawable_span(fb, rect);
    // Damage is still pushed when alpha is 0.
    if (!s.empty() && alpha != 0) {
        const uint32_t n = s.x1 - s.x0;
        for (uint32_t y = s.y0; y < s.y1; ++y) {
            uint32_t* row = pixel_data(fb) + size_t{y} * fb.width + s.x0;
            // At alpha 255 the formula yields src exactly, because floor(src × 255 / 255) = src. A
            // fill with the top byte cleared gives the same result.
            if (alpha == 255) {
                fill_row(row, n, colour & 0xFFFFFF);
            } else {
                blend_row(row, n, colour, alpha);
            }
        }
    }
    fb.damage.push_back(rect);
}

void blend_layers(Framebuffer& fb, std::span<const Rect> layers, Rect hole, uint32_t colour,
                  uint8_t alpha) {
    if (fb.recording) return record_layers(fb, layers.data(), layers.size(), hole, colour, alpha);
    // Damage is recorded before the alpha check, so even alpha 0 records it.
    for (const Rect& l : layers) fb.damage.push_back(l);
    if (alpha == 0) return;
    std::vector<PixelSpan> spans;
    std::vector<uint32_t> ys;
    for (const Rect& l : layers) {
        PixelSpan s = drawable_span(fb, l);
        if (s.empty()) continue;
        spans.push_back(s);
        ys.push_back(s.y0);
        ys.push_back(s.y1);
    }
    const PixelSpan h = drawable_span(fb, hole);
    if (!h.empty()) {
        ys.push_back(h.y0);
        ys.push_back(h.y1);
    }
    // The bands between successive distinct y values have fixed coverage. Layers spanning rows
    // 0–10 and 5–20 give ys {0, 5, 10, 20}, with one, two and one layers per band.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // Between two horizontal edges every row has the same runs: a column
    // range and the number of layers over it.
    struct Edge {
        uint32_t x;
        int32_t step;  // +1 where a layer begins, -1 past its end
    };
    struct Run {
        uint32_t x0, x1, layers;
    };
    std::vector<Edge> edges;
    std::vector<Run> runs;
    // Where layers pile up, n blends in a row are one look-up per channel:
    // tables[n - 2] maps each blue, green and red value to its value after
    // n blends. (The blends of a run of pixels depend on one another, so
    // repeating the arithmetic would wait on itself.)
    using Table = std::array<uint8_t, 3 * 256>;
    std::vector<Table> tables;
    auto table_for = [&](uint32_t n) -> const Table& {
        // Tables grow one blend at a time from the previous one and persist across bands. A first
        // request for n = 3 builds tables[0] (two blends) and tables[1] (three blends).
        while (tables.size() + 2 <= n) {
            Table t;
            for (uint32_t ch = 0; ch < 3; ++ch) {
                const uint32_t src = (colour >> (8 * ch)) & 0xFF;
                for (uint32_t v = 0; v < 256; ++v) {
                    const uint32_t before =
                        tables.empty() ? blend_channel(v, src, alpha) : tables.back()[ch * 256 + v];
                    t[ch * 256 + v] = static_cast<uint8_t>(blend_channel(before, src, alpha));
                }
            }
            tables.push_back(t);
        }
        return tables[n - 2];
    };
    for (size_t b = 0; b + 1 < ys.size(); ++b) {
        const uint32_t y0 = ys[b], y1 = ys[b + 1];
        edges.clear();
        for (const PixelSpan& s : spans) {
            // Every span edge is a band boundary, so a span covers a band either wholly or not at
            // all; the hole check below relies on the same fact.
            if (s.y0 > y0 || s.y1 < y1) continue;
            edges.push_back({s.x0, +1});
            edges.push_back({s.x1, -1});
        }
        std::sort(edges.begin(), edges.end(),
                  [](const Edge& a, const Edge& e) { return a.x < e.x; });
        const bool holed = !h.empty() && h.y0 <= y0 && h.y1 >= y1;
        runs.clear();
        int32_t depth = 0;
        // The depth after edge i holds over [x_i, x_{i+1}). Spans [0,10) and [5,15) give runs
        // [0,5)×1, [5,10)×2 and [10,15)×1. Ties at one x produce zero-width intervals, which are
        // skipped.
        for (size_t i = 0; i < edges.size(); ++i) {
            depth += edges[i].step;
            const uint32_t x0 = edges[i].x;
            const uint32_t x1 = i + 1 < edges.size() ? edges[i + 1].x : x0;
            if (depth <= 0 || x0 >= x1) continue;
            const uint32_t n = static_cast<uint32_t>(depth);
            // The overlap with the hole is dropped. For example, run [0,15) with hole [4,8)
            // becomes [0,4) and [8,15).
            if (holed && x0 < h.x1 && h.x0 < x1) {
                if (x0 < h.x0) runs.push_back({x0, h.x0, n});
                if (h.x1 < x1) runs.push_back({h.x1, x1, n});
            } else {
                runs.push_back({x0, x1, n});
            }
        }
        for (uint32_t y = y0; y < y1; ++y) {
            uint32_t* row = pixel_data(fb) + size_t{y} * fb.width;
            for (const Run& r : runs) {
                if (alpha == 255) {
                    fill_row(row + r.x0, r.x1 - r.x0, colour & 0xFFFFFF);
                } else if (r.layers == 1) {
                    blend_row(row + r.x0, r.x1 - r.x0, colour, alpha);
                } else {
                    const uint8_t* t = table_for(r.layers).data();
                    for (uint32_t x = r.x0; x < r.x1; ++x) {
                        const uint32_t v = row[x];
                        // Table offsets 0, 256 and 512 hold blue, green and red, matching the
                        // channel order the tables were built in. The top byte ends up 0.
                        row[x] = uint32_t{t[v & 0xFF]} | uint32_t{t[256 + ((v >> 8) & 0xFF)]} << 8 |
                                 uint32_t{t[512 + ((v >> 16) & 0xFF)]} << 16;
                    }
                }
            }
        }
    }
}

std::vector<Rect> take_damage(Framebuffer& fb) {
    std::vector<Rect> taken = std::move(fb.damage);
    // A moved-from vector is valid but unspecified, so it is reset to empty.
    fb.damage = {};
    bool any = false;
    PixelSpan u;
    for (const Rect& r : taken) {
        // Each rectangle is clipped before the union is taken. On a 100 × 100 canvas, (−5,0,10,10)
        // and (20,20,5,5) become [0,5)×[0,10) and [20,25)×[20,25), and the result is
        // Rect{0,0,25,25}.
        PixelSpan s = clip_to(r, fb.width, fb.height);
        if (s.empty()) continue;
        if (!any) {
            u = s;
            any = true;
        } else {
            u = PixelSpan{std::min(u.x0, s.x0), std::min(u.y0, s.y0), std::max(u.x1, s.x1),
                          std::max(u.y1, s.y1)};
        }
    }
    // If every rectangle clipped to nothing, the result is an empty vector.
    if (!any) return {};
    return {Rect{static_cast<int32_t>(u.x0), static_cast<int32_t>(u.y0), u.x1 - u.x0, u.y1 - u.y0}};
}

}  // namespace tsry
