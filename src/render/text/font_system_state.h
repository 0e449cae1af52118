// Internal to the text module: the state behind FontSystem. Other modules use
// font_system.h only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <unicode/ubrk.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/text/bidi_line.h"
#include "render/text/font_system.h"

namespace tsry {

// A face opened on first use.
struct OpenFace {
    bool tried = false;           // opening was attempted
    FT_Face ft = nullptr;         // for rasterising; null when it could not be opened
    hb_font_t* hb = nullptr;      // for shaping, at a scale of one unit per font unit
    float upem = 1000;            // font units per em
    FaceMetrics metrics;          // in em
    float space_advance = 0.25f;  // advance of U+0020, in em
};

// One glyph of a shaped word, in font units, cluster relative to the word.
struct ShapedUnit {
    uint32_t glyph_id;
    uint32_t cluster;  // byte offset within the word
    int32_t x_advance;
    int32_t x_offset;
    int32_t y_offset;  // up positive, as HarfBuzz reports it
};

struct FontSystemState {
    std::string locale;
    FontDatabase db;
    FT_Library ft = nullptr;
    hb_language_t language = nullptr;
    hb_buffer_t* buffer = nullptr;           // reused for every shaping call
    UBreakIterator* line_breaker = nullptr;  // reused; null until opened or when ICU fails
    bool line_breaker_tried = false;         // line_breaker() has tried to open it
    UBiDi* bidi = nullptr;                   // reused; null until opened or when ICU fails
    bool bidi_tried = false;                 // bidi_engine() has tried to open it
    BidiLine bidi_line;                      // the levels of the line being laid out
    std::vector<std::pair<uint32_t, uint32_t>> isolated;  // its isolated ranges (scratch)
    std::vector<OpenFace> faces;                          // parallel to db.faces
    std::unordered_map<std::string, int> matches;         // family NUL weight NUL italic -> face
    std::unordered_map<uint32_t, std::vector<int>> fallback_order;  // style key -> faces
    std::unordered_map<uint64_t, int> fallback;  // style key << 32 | code point -> face (-1 none)
    std::unordered_map<std::string, std::vector<ShapedUnit>> shaped_words;  // face NUL word

    ~FontSystemState();
};

// Opens the face on first use; null when it cannot be opened.
OpenFace* open_face(FontSystemState& st, int face);

// The line break iterator for the locale, opened on first use; null when ICU
// cannot open it.
UBreakIterator* line_breaker(FontSystemState& st);

// ICU's bidirectional algorithm, opened by the first line that needs it;
// null when ICU cannot open it.
UBiDi* bidi_engine(FontSystemState& st);

// True when the opened face has a glyph for c.
bool face_has_glyph(OpenFace& face, char32_t c);

// Which faces a fallback search tries first.
enum class FallbackFaces : uint8_t { Any, ColourFirst };

// The fallback face for a character that the primary face lacks; -1 when no
// face covers it.
int fallback_face(FontSystemState& st, uint16_t weight, bool italic, char32_t c,
                  FallbackFaces faces);

// Shapes one word (no LF inside) with a face in one direction; cached.
// Characters that are drawn as nothing must already be replaced by the
// caller's rules. A right-to-left word's units come in visual order, left
// to right (its last character first).
const std::vector<ShapedUnit>& shape_word(FontSystemState& st, int face, std::string_view word,
                                          bool rtl);

}  // namespace tsry
