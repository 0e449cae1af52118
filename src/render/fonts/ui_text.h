// Cached interface text: drawing one string into a rectangle, measuring a
// string's width, and shortening a string with "…" to fit a width. Every
// string is shaped once per key and reused; the caches are bounded by
// emptying them whole.
//
// Styles are one byte: 0 regular, 1 bold, any other value italic.
// Sizes are pixels and must be positive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/canvas/framebuffer.h"
#include "render/canvas/rect.h"
#include "render/text/font_system.h"
#include "render/text/text_layout.h"

namespace tsry {

// Laid-out strings of draw_ui_text by key (text, width, size, colour, family, style).
using UiTextCache = std::unordered_map<std::string, TextLayout>;
// Widths of measure_text by key (text, size, family, style), and what
// ellipsize chose for a text, width, size and style.
using MeasureCache = std::unordered_map<std::string, float>;

// After a presented frame the text cache is emptied when it holds more than this.
inline constexpr size_t ui_text_cache_limit = 2048;
// The measuring cache is emptied before an insert when it holds more than this.
inline constexpr size_t measure_cache_limit = 4096;

// The interface family: the override when set, else the settings' family.
std::string_view ui_font_family(const std::optional<std::string>& override_family,
                                std::string_view interface_font);

// The attributes of an interface string: family, weight 700 for style 1,
// italic for styles other than 0 and 1.
TextAttrs ui_text_attrs(std::string_view family, uint8_t style);

// Draws text at rect's top left, wrapped at rect's width and clipped to rect,
// in colour (0xRRGGBB, opaque). Calls that differ only in the rectangle's
// height or position share one cached layout (the first call's height stays).
void draw_ui_text(Framebuffer& fb, FontSystem& fs, UiTextCache& cache, std::string_view family,
                  std::string_view text, Rect rect, float size, uint32_t colour, uint8_t style);

// Width in pixels of text on one line (the widest line when it has several);
// 0 for the empty text.
float measure_text(FontSystem& fs, MeasureCache& cache, std::string_view family,
                   std::string_view text, float size, uint8_t style);

// text itself when it fits max_width at size × scale; else the longest prefix
// (cut at whole characters) followed by "…" that fits; else "…" when that
// fits; else "". Measured in the style the caller draws with, so that bold
// text is shortened by its bold width.
std::string ellipsize(FontSystem& fs, MeasureCache& cache, std::string_view family,
                      std::string_view text, float max_width, float size, float scale,
                      uint8_t style);

// Empties the text cache when it holds more than ui_text_cache_limit layouts.
void trim_ui_text_cache(UiTextCache& cache);

}  // namespace tsry
