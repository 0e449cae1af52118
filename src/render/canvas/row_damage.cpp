// Row hashes: four independent multiply-xor lanes over the row's 64-bit
// words, so the hash runs at the speed of reading the row rather than at
// the latency of one multiply chain.
#include "render/canvas/row_damage.h"

#include <cstring>

namespace tsry {
namespace {

uint64_t mix(uint64_t h, uint64_t w) {
    return (h ^ w) * 0x9E3779B97F4A7C15ull;
}

uint64_t row_hash(const uint32_t* row, uint32_t width) {
    uint64_t a = 1, b = 2, c = 3, d = 4;
    uint32_t i = 0;
    for (; i + 8 <= width; i += 8) {
        uint64_t w[4];
        std::memcpy(w, row + i, sizeof w);
        a = mix(a, w[0]);
        b = mix(b, w[1]);
        c = mix(c, w[2]);
        d = mix(d, w[3]);
    }
    for (; i < width; ++i) a = mix(a, row[i]);
    return mix(mix(mix(a, b), c), d ^ width);
}

}  // namespace

std::vector<Rect> changed_row_bands(RowHashes& hashes, const uint32_t* pixels, uint32_t width,
                                    uint32_t height, Rect within) {
    std::vector<Rect> bands;
    PixelSpan s = clip_to(within, width, height);
    if (s.empty()) return bands;
    const bool fresh =
        hashes.pixels != pixels || hashes.width != width || hashes.rows.size() != height;
    if (fresh) {
        // Not hashed yet: the first frame after a start or resize is shown
        // whole anyway, and the next one hashes. 0 is a hash no row of
        // pixels is likely to have, so every row counts as changed then.
        hashes.rows.assign(height, 0);
        hashes.pixels = pixels;
        hashes.width = width;
        bands.push_back(
            Rect{static_cast<int32_t>(s.x0), static_cast<int32_t>(s.y0), s.x1 - s.x0, s.y1 - s.y0});
        return bands;
    }
    auto band = [&](uint32_t y0, uint32_t y1) {
        bands.push_back(
            Rect{static_cast<int32_t>(s.x0), static_cast<int32_t>(y0), s.x1 - s.x0, y1 - y0});
    };
    uint32_t open = s.y1;  // first row of the band being collected; y1: none
    for (uint32_t y = s.y0; y < s.y1; ++y) {
        const uint64_t h = row_hash(pixels + size_t{y} * width, width);
        const bool changed = h != hashes.rows[y];
        hashes.rows[y] = h;
        if (changed && open == s.y1) open = y;
        if (!changed && open != s.y1) {
            band(open, y);
            open = s.y1;
        }
    }
    if (open != s.y1) band(open, s.y1);
    return bands;
}

void forget_row_hashes(RowHashes& hashes) {
    hashes = RowHashes{};
}

}  // namespace tsry
