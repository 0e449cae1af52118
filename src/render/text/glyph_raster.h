// Glyph rasterising: turns a laid-out glyph into its integer pen position and
// glyph cache key, and a key into an image (FreeType): a coverage mask for
// outline glyphs, an RGBA image (not premultiplied) for colour glyphs.
#pragma once

#include <cstdint>
#include <optional>

#include "render/canvas/glyph_cache.h"
#include "render/text/text_layout.h"

namespace tsry {

struct FontSystem;

// Horizontal pen positions are kept to a quarter pixel.
inline constexpr int glyph_x_bins = 4;

// A glyph placed on the pixel grid.
struct PhysicalGlyph {
    int32_t x = 0;  // pen position, whole pixels, from the draw origin
    int32_t y = 0;  // baseline, whole pixels, from the draw origin
    GlyphKey key;   // the image to draw there
};

// The pixel placement of a glyph of a run whose baseline is at `baseline`,
// drawn with its layout's top left at (offset_x, offset_y).
PhysicalGlyph physical_glyph(const LayoutGlyph& glyph, float baseline, float offset_x = 0,
                             float offset_y = 0);

// The glyph's image; none for an empty glyph (a space) or one that cannot be
// rendered.
std::optional<GlyphImage> rasterize_glyph(FontSystem& fs, const GlyphKey& key);

}  // namespace tsry
