// FontSystem: the font database plus everything the text engine keeps open
// or caches for it on the UI thread: opened faces (FreeType for rasterising,
// HarfBuzz for shaping), face matching, per-character fallback and shaped
// words. One per application; used on the UI thread only.
//
// Fallback: a character the matched face lacks is taken from the first face,
// in a fixed order, that covers it: the generic sans-serif family, then every
// other family of the database in load order (each family by its face nearest to the wanted weight
// and slant). Characters with emoji presentation prefer faces with colour glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "render/text/font_database.h"

namespace tsry {

struct FontSystemState;  // FreeType/HarfBuzz handles and caches (font_system_state.h)

struct FontSystem {
    std::unique_ptr<FontSystemState> state;

    FontSystem();
    FontSystem(FontSystem&&) noexcept;
    FontSystem& operator=(FontSystem&&) noexcept;
    ~FontSystem();
};

// A font system over a database; locale is a BCP 47 tag such as "en-US"
// (it selects language-specific shaping and line breaking).
FontSystem make_font_system(std::string locale, FontDatabase db);

const FontDatabase& font_database(const FontSystem& fs);
const std::string& font_locale(const FontSystem& fs);

// Vertical metrics of a face, in em (multiply by the font size for pixels).
struct FaceMetrics {
    float ascent = 0.8f;   // baseline to top, positive
    float descent = 0.2f;  // baseline to bottom, positive
};

// Index of the face chosen for a family, weight and slant (match_face, cached);
// -1 when the database is empty.
int resolve_face(FontSystem& fs, std::string_view family, uint16_t weight, bool italic);

// Metrics of a face by index; defaults when it cannot be opened.
FaceMetrics face_metrics(FontSystem& fs, int face);

}  // namespace tsry
