// draw_text: paints a laid-out text into the canvas through the glyph image
// cache of the Framebuffer.
#pragma once

#include <cstdint>

#include "render/canvas/framebuffer.h"
#include "render/canvas/rect.h"
#include "render/text/font_system.h"
#include "render/text/text_layout.h"

namespace tsry {

// Glyphs whose piece carries no colour are drawn in this one (0xAARRGGBB).
inline constexpr uint32_t default_text_colour = 0xFFE9E2D6;

// Glyph cache keys name faces by their index in one font system: when the
// font system is replaced, the canvas's glyph cache must be emptied too.
//
// Draws `layout` (shaped here when needed) with its top left at (x, y),
// limited to `clip` and the canvas. Records `clip` as damage first, even when
// nothing is drawn. Masks are blended in the glyph's colour at their coverage
// (the colour's alpha byte is not used); colour glyphs with their own alpha.
// Runs at or below the layout's height are not drawn, nor glyphs more than
// two em outside the clip (they cannot reach it). Afterwards the glyph
// cache is emptied when it holds more than glyph_cache_limit images.
void draw_text(Framebuffer& fb, FontSystem& fs, TextLayout& layout, int32_t x, int32_t y,
               Rect clip);

}  // namespace tsry
