// What the editor view writes into a glyph's metadata number, for the text
// area to draw beyond the glyph itself: one bit per span attribute.
#pragma once

#include <cstdint>

namespace tsry {

inline constexpr uint32_t kGlyphCode = 1;    // inline code: a code background
inline constexpr uint32_t kGlyphStrike = 2;  // struck through
inline constexpr uint32_t kGlyphLink = 4;    // a link: underlined
inline constexpr uint32_t kGlyphBorder = 8;  // a table cell's border

}  // namespace tsry
