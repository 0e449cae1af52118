// Font system: opening faces, matching, fallback and the shaped-word cache.
#include <hb-ft.h>
#include <hb-ot.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <cstring>

#include "base/utf8.h"
#include "render/text/font_file.h"
#include "render/text/font_system_state.h"

namespace tsry {
namespace {

// Shaped words are kept until this many are cached, then all are dropped.
constexpr size_t shaped_word_limit = 32768;

uint32_t style_key(uint16_t weight, bool italic) {
    return uint32_t{weight} << 1 | (italic ? 1 : 0);
}

// Characters that lay out as nothing: C0 and C1 controls (tab excepted, it
// is widened by the layout), DEL, the line and paragraph separators and the
// directional formatting characters.
bool zero_width_char(char32_t c) {
    if (c < 0x7F) return c < 0x20 && c != '\t';  // most text is ASCII: decided here
    if (c <= 0x9F) return true;
    return c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

FontSystem::FontSystem() = default;
FontSystem::FontSystem(FontSystem&&) noexcept = default;
FontSystem& FontSystem::operator=(FontSystem&&) noexcept = default;
FontSystem::~FontSystem() = default;

FontSystemState::~FontSystemState() {
    for (auto& f : faces) {
        if (f.hb) hb_font_destroy(f.hb);
        if (f.ft) FT_Done_Face(f.ft);
    }
    if (buffer) hb_buffer_destroy(buffer);
    if (line_breaker) ubrk_close(line_breaker);
    if (bidi) ubidi_close(bidi);
    if (ft) FT_Done_FreeType(ft);
}

FontSystem make_font_system(std::string locale, FontDatabase db) {
    FontSystem fs;
    fs.state = std::make_unique<FontSystemState>();
    FontSystemState& st = *fs.state;
    st.locale = std::move(locale);
    st.db = std::move(db);
    st.faces.resize(st.db.faces.size());
    FT_Init_FreeType(&st.ft);
    st.language = hb_language_from_string(st.locale.c_str(), -1);
    st.buffer = hb_buffer_create();
    return fs;
}

UBreakIterator* line_breaker(FontSystemState& st) {
    // Opened by the first line that wraps: ICU reads its break rules then,
    // which a window whose first frame wraps nothing never waits for.
    if (!st.line_breaker_tried) {
        st.line_breaker_tried = true;
        UErrorCode err = U_ZERO_ERROR;
        std::string icu_locale = st.locale;
        for (char& c : icu_locale)
            if (c == '-') c = '_';
        st.line_breaker = ubrk_open(UBRK_LINE, icu_locale.c_str(), nullptr, 0, &err);
        if (U_FAILURE(err)) st.line_breaker = nullptr;
    }
    return st.line_breaker;
}

UBiDi* bidi_engine(FontSystemState& st) {
    // Left-to-right text never asks, so ICU's bidi code stays out of the
    // first frame of a window without right-to-left text.
    if (!st.bidi_tried) {
        st.bidi_tried = true;
        UErrorCode err = U_ZERO_ERROR;
        st.bidi = ubidi_openSized(0, 0, &err);
        if (U_FAILURE(err)) {
            if (st.bidi) ubidi_close(st.bidi);
            st.bidi = nullptr;
        }
    }
    return st.bidi;
}

const FontDatabase& font_database(const FontSystem& fs) {
    return fs.state->db;
}
const std::string& font_locale(const FontSystem& fs) {
    return fs.state->locale;
}

OpenFace* open_face(FontSystemState& st, int index) {
    if (index < 0 || static_cast<size_t>(index) >= st.faces.size()) return nullptr;
    OpenFace& f = st.faces[static_cast<size_t>(index)];
    if (!f.tried) {
        f.tried = true;
        const FaceInfo& info = st.db.faces[static_cast<size_t>(index)];
        FT_Face face = nullptr;
        if (st.ft && (face = open_font_face(st.ft, info.path, static_cast<FT_Long>(info.index))) &&
            !FT_IS_SFNT(face)) {
            FT_Done_Face(face);  // no OpenType tables to shape with
            face = nullptr;
        }
        if (face) {
            f.ft = face;
            // HarfBuzz reads the tables through FreeType, so the file is opened
            // once; each table it uses is read whole into memory of its own.
            hb_face_t* hbf = hb_ft_face_create_referenced(face);
            f.hb = hb_font_create(hbf);
            hb_face_destroy(hbf);
            hb_ot_font_set_funcs(f.hb);
            f.upem = static_cast<float>(face->units_per_EM ? face->units_per_EM : 1000);
            hb_font_set_scale(f.hb, static_cast<int>(f.upem), static_cast<int>(f.upem));
            if (info.index >> 16) hb_font_set_var_named_instance(f.hb, (info.index >> 16) - 1);
            hb_font_extents_t ext{};
            if (hb_font_get_h_extents(f.hb, &ext) && ext.ascender - ext.descender > 0) {
                f.metrics.ascent = static_cast<float>(ext.ascender) / f.upem;
                f.metrics.descent = static_cast<float>(-ext.descender) / f.upem;
            }
            hb_codepoint_t space = 0;
            if (hb_font_get_nominal_glyph(f.hb, ' ', &space))
                f.space_advance =
                    static_cast<float>(hb_font_get_glyph_h_advance(f.hb, space)) / f.upem;
        }
    }
    return f.ft ? &f : nullptr;
}

bool face_has_glyph(OpenFace& face, char32_t c) {
    hb_codepoint_t g = 0;
    return face.hb && hb_font_get_nominal_glyph(face.hb, c, &g) && g != 0;
}

int resolve_face(FontSystem& fs, std::string_view family, uint16_t weight, bool italic) {
    FontSystemState& st = *fs.state;
    std::string key(family);
    key += '\0';
    key += std::to_string(weight);
    key += '\0';
    key += italic ? 'i' : 'n';
    auto it = st.matches.find(key);
    if (it != st.matches.end()) return it->second;
    int face = match_face(st.db, family, weight, italic);
    st.matches.emplace(std::move(key), face);
    return face;
}

FaceMetrics face_metrics(FontSystem& fs, int face) {
    OpenFace* f = open_face(*fs.state, face);
    return f ? f->metrics : FaceMetrics{};
}

int fallback_face(FontSystemState& st, uint16_t weight, bool italic, char32_t c,
                  FallbackFaces faces) {
    const bool prefer_color = faces == FallbackFaces::ColourFirst;
    const uint32_t sk = style_key(weight, italic);
    const uint64_t key = (uint64_t{sk} << 32 | c) ^ (prefer_color ? 1ull << 63 : 0);
    if (auto it = st.fallback.find(key); it != st.fallback.end()) return it->second;
    auto order_it = st.fallback_order.find(sk);
    if (order_it == st.fallback_order.end()) {
        std::vector<int> order;
        std::vector<bool> taken(st.db.faces.size());  // all false
        auto add_family = [&](std::string_view family) {
            int f = match_face(st.db, family, weight, italic);
            if (f < 0 || taken[static_cast<size_t>(f)]) return;
            // Only take the family's own face, not the not-installed fallback.
            order.push_back(f);
            taken[static_cast<size_t>(f)] = true;
        };
        add_family(st.db.sans_serif);
        for (const auto& face : st.db.faces)
            if (!face.families.empty()) add_family(face.families[0]);
        // Faces that no family match picked (other weights) come last.
        for (size_t i = 0; i < st.db.faces.size(); ++i)
            if (!taken[i]) order.push_back(static_cast<int>(i));
        order_it = st.fallback_order.emplace(sk, std::move(order)).first;
    }
    int found = -1;
    for (int pass = prefer_color ? 0 : 1; pass < 2 && found < 0; ++pass) {
        for (int f : order_it->second) {
            const FaceInfo& info = st.db.faces[static_cast<size_t>(f)];
            if (pass == 0 && !info.color) continue;
            if (face_covers(info, c) && open_face(st, f)) {
                found = f;
                break;
            }
        }
    }
    st.fallback.emplace(key, found);
    return found;
}

const std::vector<ShapedUnit>& shape_word(FontSystemState& st, int face, std::string_view word,
                                          bool rtl) {
    std::string key = std::to_string(face);
    key += rtl ? '\1' : '\0';
    key += word;
    auto it = st.shaped_words.find(key);
    if (it != st.shaped_words.end()) return it->second;
    if (st.shaped_words.size() >= shaped_word_limit) st.shaped_words.clear();

    std::vector<ShapedUnit> units;
    OpenFace* f = open_face(st, face);
    if (f) {
        hb_buffer_t* buf = st.buffer;
        hb_buffer_clear_contents(buf);
        size_t off = 0;
        while (off < word.size()) {
            const size_t start = off;
            char32_t c = utf8_decode_lossy(word, off);
            if (zero_width_char(c)) c = 0x200B;  // HarfBuzz hides default-ignorables
            if (c == '\t') c = ' ';
            hb_buffer_add(buf, c, static_cast<unsigned>(start));
        }
        hb_buffer_set_content_type(buf, HB_BUFFER_CONTENT_TYPE_UNICODE);
        hb_buffer_guess_segment_properties(buf);
        // The layout has chosen the direction (the word's bidi level);
        // right-to-left shaping also mirrors brackets.
        hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_language(buf, st.language);
        hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
        hb_shape(f->hb, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        units.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            units.push_back(ShapedUnit{info[i].codepoint, info[i].cluster, pos[i].x_advance,
                                       pos[i].x_offset, pos[i].y_offset});
        }
    }
    return st.shaped_words.emplace(std::move(key), std::move(units)).first->second;
}

}  // namespace tsry
