// Row damage: which rows of a finished frame differ from the frame before,
// found by a hash of each row. Frames are painted whole, but a key press
// changes a line or two; presenting only the changed rows spares the
// window system a copy of the whole canvas per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "render/canvas/rect.h"

namespace tsry {

// The hash of every row of the frame last shown, and the pixels it was
// taken from: another size or pixel address makes every row new.
struct RowHashes {
    std::vector<uint64_t> rows;        // one per canvas row
    const uint32_t* pixels = nullptr;  // the canvas the hashes are of
    uint32_t width = 0;
};

// The bands of rows inside `within` (as wide as it) whose pixels changed
// since the hashes were taken, top to bottom; the hashes are brought up to
// date. Whatever changed lies inside `within`: rows outside it keep their
// hashes. The whole of `within`, unhashed, when the hashes are of another
// canvas.
std::vector<Rect> changed_row_bands(RowHashes& hashes, const uint32_t* pixels, uint32_t width,
                                    uint32_t height, Rect within);

// Forgets the hashes: the next frame is presented whole (its window lost
// what it showed).
void forget_row_hashes(RowHashes& hashes);

}  // namespace tsry
