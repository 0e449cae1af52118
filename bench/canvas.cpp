// links: tsry_canvas
// Canvas fills and blends over a full 2560 × 1600 canvas, next to memset and a
// plain read-modify-write loop over the same memory. Goal: within 2× of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/canvas/framebuffer.h"

namespace tsry {
namespace {

constexpr uint32_t kW = 2560;
constexpr uint32_t kH = 1600;

Framebuffer full_canvas() {
    Framebuffer fb;
    resize_framebuffer(fb, kW, kH);
    return fb;
}

void finish(benchmark::State& state, Framebuffer& fb) {
    // Each pass covers 2560 × 1600 pixels of 4 bytes, or 16,384,000 bytes. Widening kW to int64_t
    // first keeps the product out of 32-bit arithmetic.
    const int64_t bytes = int64_t{kW} * kH * 4;
    state.SetBytesProcessed(state.iterations() * bytes);
    fb.damage.clear();
}

void CanvasBaselineMemset(benchmark::State& state) {
    Framebuffer fb = full_canvas();
    uint8_t v = 0;
    for (auto _ : state) {
        // The pixels are 32-bit, so their count times 4 is the byte length. The fill byte changes
        // every pass and wraps at 256, so no two passes in a row store the same value.
        std::memset(fb.pixels.data(), v++, fb.pixels.size() * 4);
        // Makes the compiler assume the memory is read, so it cannot drop the stores as dead.
        benchmark::ClobberMemory();
    }
    finish(state, fb);
}
BENCHMARK(CanvasBaselineMemset);

void CanvasBaselinePlainLoop(benchmark::State& state) {
    Framebuffer fb = full_canvas();
    for (auto _ : state) {
        uint32_t* p = fb.pixels.data();
        const size_t n = fb.pixels.size();
        // Halves each of the low three byte channels and clears the top byte. The mask drops the
        // bit each channel takes from the one above; for example, 0xFF80FF becomes 0x7F407F.
        for (size_t i = 0; i < n; ++i) p[i] = (p[i] >> 1) & 0x7F7F7F;
        benchmark::ClobberMemory();
    }
    finish(state, fb);
}
BENCHMARK(CanvasBaselinePlainLoop);

void CanvasFillRect(benchmark::State& state) {
    Framebuffer fb = full_canvas();
    uint32_t colour = 0x211E1B;
    for (auto _ : state) {
        // The colour changes every pass, so each pass stores new values.
        fill_rect(fb, {0, 0, kW, kH}, colour++);
        fb.damage.clear();
        benchmark::ClobberMemory();
    }
    finish(state, fb);
}
BENCHMARK(CanvasFillRect);

void CanvasBlendRect(benchmark::State& state) {
    Framebuffer fb = full_canvas();
    for (auto _ : state) {
        blend_rect(fb, {0, 0, kW, kH}, 0xD9AA72, 96);
        fb.damage.clear();
        benchmark::ClobberMemory();
    }
    finish(state, fb);
}
BENCHMARK(CanvasBlendRect);

void CanvasRoundedRect(benchmark::State& state) {
    Framebuffer fb = full_canvas();
    for (auto _ : state) {
        fill_rounded_rect(fb, {0, 0, kW, kH}, 12, 0x332C25);
        fb.damage.clear();
        benchmark::ClobberMemory();
    }
    finish(state, fb);
}
BENCHMARK(CanvasRoundedRect);

// A screenful of 9 × 14 coverage masks (about 80 × 60 glyph cells).
void CanvasBlitGlyphMask(benchmark::State& state) {
    Framebuffer fb = full_canvas();
    // An "o"-like ring: mostly empty or solid, anti-aliased at its edges.
    GlyphImage img{GlyphImageKind::Mask, 1, 11, 9, 14, std::vector<uint8_t>(9 * 14)};
    for (uint32_t r = 0; r < 14; ++r) {
        for (uint32_t c = 0; c < 9; ++c) {
            // The pixel centre's distance from the cell centre (4.5, 7.0), scaled so the ellipse
            // that touches the cell's edges is 1.
            const double d = std::hypot((c + 0.5 - 4.5) / 4.5, (r + 0.5 - 7.0) / 7.0);
            // Full coverage on the ring at d = 0.75, falling to zero once d is 1/6 away from it.
            // The centre pixel (4, 6) has d ≈ 0.07, so its coverage is 0.
            const double cover = std::clamp(1.0 - std::abs(d - 0.75) * 6.0, 0.0, 1.0);
            img.data[r * 9 + c] = static_cast<uint8_t>(std::lround(cover * 255));
        }
    }
    const TextDrawContext ctx{&fb, 0, 0, {0, 0, kW, kH}};
    int64_t glyphs = 0;
    for (auto _ : state) {
        for (int32_t row = 0; row < 60; ++row) {
            for (int32_t col = 0; col < 80; ++col) {
                // Glyph origins step 10 pixels across and 20 down, so the 80 × 60 grid spans 800 ×
                // 1200 pixels.
                blit_glyph(ctx, img, col * 10, row * 20 + 14, 0xE9E2D6);
            }
        }
        // Counts 4,800 glyphs per pass, so the result reads as glyphs per second.
        glyphs += 80 * 60;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(glyphs);
}
BENCHMARK(CanvasBlitGlyphMask);

// The same screenful with 7 × 11 masks whose coverage is partial almost
// everywhere (small anti-aliased text), so every group goes through the blend.
void CanvasBlitGlyphMaskPartial(benchmark::State& state) {
    Framebuffer fb = full_canvas();
    GlyphImage img{GlyphImageKind::Mask, 0, 9, 7, 11, std::vector<uint8_t>(7 * 11)};
    uint32_t k = 1;
    for (uint8_t& m : img.data) {
        k = k * 1103515245u + 12345u;
        // (k >> 16) % 254 lies in 0 to 253, so the mask values lie in 1 to 254 and none is fully
        // empty or solid. The fixed seed gives the same mask on every run.
        m = static_cast<uint8_t>(1 + (k >> 16) % 254);
    }
    const TextDrawContext ctx{&fb, 0, 0, {0, 0, kW, kH}};
    int64_t glyphs = 0;
    for (auto _ : state) {
        for (int32_t row = 0; row < 60; ++row) {
            for (int32_t col = 0; col < 80; ++col) {
                blit_glyph(ctx, img, col * 10, row * 20 + 14, 0xE9E2D6);
            }
        }
        glyphs += 80 * 60;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(glyphs);
}
BENCHMARK(CanvasBlitGlyphMaskPartial);

}  // namespace
}  // namespace tsry
