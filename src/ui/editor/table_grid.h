// The grid of a laid-out table row: every cluster of its glyphs takes as
// many cell widths as its text has display cells, so that a column holding
// CJK, emoji or letters from a fallback font keeps its borders where the
// rows of plain Latin letters have them.
#pragma once

#include <optional>

#include "render/text/text_layout.h"

namespace tsry {

// Moves the glyphs of a shaped table row onto cells as wide as its first
// glyph (the opening border, a space of the code font), centring each
// cluster's glyphs in its cells. Returns that cell width; none, with nothing
// moved, when the row has no glyph or its font is proportional (a space
// narrower than 0.4 em leaves no grid to keep).
std::optional<float> snap_table_row_to_cells(TextLayout& row);

}  // namespace tsry
