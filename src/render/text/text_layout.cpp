// Text layout: splitting into text lines, choosing faces per character,
// shaping by words, wrapping into runs and placing the runs.
#include "render/text/text_layout.h"

#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "base/check.h"
#include "base/utf8.h"
#include "render/text/bidi_line.h"
#include "render/text/emoji_presentation.h"
#include "render/text/font_system_state.h"
#include "render/text/plain_breaks.h"

namespace tsry {
namespace {

// Widths within this much of the limit still fit (float noise of sums).
constexpr float fit_tolerance = 0.01f;

struct LineGlyph {
    LayoutGlyph g;      // x is the pen position from the start of the text line
    float line_height;  // of its piece
    float ascent;       // pixels
    float descent;      // pixels
    bool space;         // a space or tab: may hang past the wrap width
    uint8_t level;      // bidi embedding level (0 on a line without the algorithm)
    BidiKind kind;      // how rule L1 treats it
};

// As in font_system.cpp: controls, the line and paragraph separators and
// the directional formatting characters.
bool zero_width_char(char32_t c) {
    if (c < 0x7F) return c < 0x20 && c != '\t';  // most text is ASCII: decided here
    if (c <= 0x9F) return true;
    return c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that belong to the grapheme of the character before them and
// should come from the same face.
bool continues_grapheme(char32_t c) {
    if (c < 0x300) return false;
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0xE0020 && c <= 0xE007F))
        return true;
    // General Punctuation to the currency signs, and the letterlike symbols
    // to the miscellaneous symbols and arrows, hold no marks: the
    // interface's own texts ("…", "▾", "•") need no look at ICU's tables.
    if ((c >= 0x2000 && c < 0x20D0) || (c >= 0x2100 && c < 0x2C00)) return false;
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
           type == U_COMBINING_SPACING_MARK;
}

// Characters not counted as caret stops inside a cluster.
bool caret_skips(char32_t c) {
    return continues_grapheme(c);
}

bool wants_emoji(char32_t c, std::string_view line, size_t next) {
    if (c < 0x2300) return false;
    if (has_emoji_presentation(c)) return true;
    size_t off = next;
    return off < line.size() && utf8_decode_lossy(line, off) == 0xFE0F;
}

struct FaceChoice {
    uint32_t start;  // byte within the line
    int face;
    bool space;
    uint8_t level;  // bidi level of the character
};

class LineShaper {
  public:
    LineShaper(FontSystem& fs, const TextLayout& layout)
        : fs_(fs), st_(*fs.state), layout_(layout) {}

    // Shapes one text line into glyphs in text order (pen positions from
    // the line's start); with bidi levels, each item in its own direction.
    void shape(size_t line_off, std::string_view line, const BidiLine* bidi,
               std::vector<LineGlyph>& out) {
        out.clear();
        bidi_ = bidi;
        const auto& spans = layout_.spans;
        auto it =
            std::upper_bound(spans.begin(), spans.end(), line_off,
                             [](size_t off, const TextLayout::Span& s) { return off < s.end; });
        float pen = 0;
        for (; it != spans.end() && it->start < line_off + line.size(); ++it) {
            const size_t a = std::max<size_t>(it->start, line_off) - line_off;
            const size_t b = std::min<size_t>(it->end, line_off + line.size()) - line_off;
            if (a < b) shape_piece(line, a, b, layout_.attrs[it->attrs], pen, out);
        }
    }

  private:
    void shape_piece(std::string_view line, size_t a, size_t b, const TextAttrs& attrs, float& pen,
                     std::vector<LineGlyph>& out) {
        const float size = attrs.font_size.value_or(layout_.font_size);
        const float lh = attrs.line_height.value_or(layout_.line_height);
        const int primary = resolve_face(fs_, attrs.family, attrs.weight, attrs.italic);
        OpenFace* primary_face = open_face(st_, primary);

        choices_.clear();
        int prev = primary;
        size_t off = a;
        // A sequence cut by the piece's end is the piece's own bad bytes.
        const std::string_view upto = line.substr(0, b);
        while (off < b) {
            const size_t start = off;
            const char32_t c = utf8_decode_lossy(upto, off);
            int face = primary;
            if (zero_width_char(c)) {
                face = prev;
            } else if (c < 0x300 && primary_face && c >= 0x20 && c != 0x7F) {
                face =
                    face_has_glyph(*primary_face, c) ? primary : pick_fallback(attrs, c, primary);
            } else if (continues_grapheme(c)) {
                OpenFace* pf = open_face(st_, prev);
                face = (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || !pf ||
                        face_has_glyph(*pf, c))
                           ? prev
                           : pick_fallback(attrs, c, prev);
            } else if (!choices_.empty() && previous_char(line, start) == 0x200D) {
                face = prev;  // the rest of a ZWJ sequence
            } else {
                const bool emoji = wants_emoji(c, line, off);
                if (emoji) {
                    int f = fallback_face(st_, attrs.weight, attrs.italic, c,
                                          FallbackFaces::ColourFirst);
                    if (f >= 0 && st_.db.faces[static_cast<size_t>(f)].color) {
                        face = f;
                    } else {
                        face = primary_face && face_has_glyph(*primary_face, c)
                                   ? primary
                                   : (f >= 0 ? f : primary);
                    }
                } else {
                    face = primary_face && face_has_glyph(*primary_face, c)
                               ? primary
                               : pick_fallback(attrs, c, primary);
                }
            }
            const bool space = c == ' ' || c == '\t';
            const uint8_t level = bidi_ ? bidi_->levels[start] : 0;
            choices_.push_back(FaceChoice{static_cast<uint32_t>(start), face, space, level});
            prev = face;
        }

        // Items: runs of one face, one kind (spaces or not) and one bidi
        // level, shaped as words in the level's direction.
        size_t i = 0;
        while (i < choices_.size()) {
            size_t j = i + 1;
            while (j < choices_.size() && choices_[j].face == choices_[i].face &&
                   choices_[j].space == choices_[i].space && choices_[j].level == choices_[i].level)
                ++j;
            const size_t item_a = choices_[i].start;
            const size_t item_b = j < choices_.size() ? choices_[j].start : b;
            shape_item(line, item_a, item_b, choices_[i].face, (choices_[i].level & 1) != 0, attrs,
                       size, lh, pen, out);
            i = j;
        }
    }

    static char32_t previous_char(std::string_view line, size_t start) {
        size_t p = start;
        while (p > 0 && (static_cast<unsigned char>(line[p - 1]) & 0xC0) == 0x80) --p;
        if (p == 0) return 0;
        size_t q = p - 1;
        while (q > 0 && (static_cast<unsigned char>(line[q]) & 0xC0) == 0x80) --q;
        return utf8_decode_lossy(line, q);
    }

    int pick_fallback(const TextAttrs& attrs, char32_t c, int otherwise) {
        const int f = fallback_face(st_, attrs.weight, attrs.italic, c, FallbackFaces::Any);
        return f >= 0 ? f : otherwise;
    }

    void shape_item(std::string_view line, size_t a, size_t b, int face, bool rtl,
                    const TextAttrs& attrs, float size, float lh, float& pen,
                    std::vector<LineGlyph>& out) {
        const std::vector<ShapedUnit>& units = shape_word(st_, face, line.substr(a, b - a), rtl);
        // A right-to-left word's units come last character first: read them
        // backwards, so that glyphs stay in text order until a visual line
        // is reordered (which restores the shaper's order within the word).
        if (rtl)
            place_units<true>(units, line, a, b, face, attrs, size, lh, pen, out);
        else
            place_units<false>(units, line, a, b, face, attrs, size, lh, pen, out);
    }

    template <bool kBackwards>
    void place_units(const std::vector<ShapedUnit>& units, std::string_view line, size_t a,
                     size_t b, int face, const TextAttrs& attrs, float size, float lh, float& pen,
                     std::vector<LineGlyph>& out) {
        OpenFace* f = open_face(st_, face);
        const float scale = f ? size / f->upem : 0;
        const float ascent = (f ? f->metrics.ascent : FaceMetrics{}.ascent) * size;
        const float descent = (f ? f->metrics.descent : FaceMetrics{}.descent) * size;
        const size_t n = units.size();
        auto unit = [&](size_t k) -> const ShapedUnit& {
            return units[kBackwards ? n - 1 - k : k];
        };
        for (size_t k = 0; k < n; ++k) {
            const ShapedUnit& u = unit(k);
            LineGlyph lg{};
            lg.g.start = static_cast<uint32_t>(a + u.cluster);
            size_t next = k + 1;
            while (next < n && unit(next).cluster == u.cluster) ++next;
            lg.g.end = static_cast<uint32_t>(next < n ? a + unit(next).cluster : b);
            size_t off = lg.g.start;
            const char32_t c = utf8_decode_lossy(line, off);
            lg.g.x = pen;
            lg.g.w = static_cast<float>(u.x_advance) * scale;
            lg.g.x_offset = static_cast<float>(u.x_offset) * scale;
            lg.g.y_offset = -static_cast<float>(u.y_offset) * scale;
            lg.g.font_size = size;
            lg.g.face = face;
            lg.g.glyph_id = u.glyph_id;
            lg.g.metadata = attrs.metadata;
            lg.g.color = attrs.color;
            lg.space = c == ' ' || c == '\t';
            if (zero_width_char(c)) {
                lg.g.w = 0;
                lg.g.x_offset = 0;
                lg.g.visible = false;
            } else if (c == '\t') {
                lg.g.w = 4 * (f ? f->space_advance : 0.25f) * size;
                lg.g.visible = false;
            } else if (c == ' ') {
                lg.g.visible = false;
            }
            lg.line_height = lh;
            lg.ascent = ascent;
            lg.descent = descent;
            if (bidi_) {
                lg.level = bidi_->levels[lg.g.start];
                lg.kind = bidi_->kinds[lg.g.start];
            }
            pen += lg.g.w;
            out.push_back(lg);
        }
    }

    FontSystem& fs_;
    FontSystemState& st_;
    const TextLayout& layout_;
    const BidiLine* bidi_ = nullptr;
    std::vector<FaceChoice> choices_;
};

// Byte offsets within the line where ICU allows a line break.
void line_breaks(FontSystemState& st, std::string_view line, std::vector<uint32_t>& out) {
    out.clear();
    if (plain_ascii_line(line)) {
        plain_ascii_breaks(line, out);
        return;
    }
    UBreakIterator* breaker = line_breaker(st);
    if (!breaker) {
        // Without ICU, spaces alone are break opportunities.
        plain_ascii_breaks(line, out);
        return;
    }
    UErrorCode err = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, line.data(), static_cast<int64_t>(line.size()), &err);
    if (U_FAILURE(err)) return;
    ubrk_setUText(breaker, &text, &err);
    if (U_SUCCESS(err)) {
        for (int32_t p = ubrk_following(breaker, 0);
             p != UBRK_DONE && static_cast<size_t>(p) < line.size(); p = ubrk_next(breaker))
            out.push_back(static_cast<uint32_t>(p));
    }
    // Detach the iterator from the text, which lives on the stack.
    UErrorCode reset = U_ZERO_ERROR;
    ubrk_setText(breaker, nullptr, 0, &reset);
    utext_close(&text);
}

// A visual line's height and baseline (from its top): the tallest piece's
// line height, the tallest face's ascent + descent centred in it.
struct RunFrame {
    float height = 0;
    float baseline = 0;
};

// Places glyphs [from, to) of a text line that has bidi levels as one
// visual line, in the order of rules L1-L2 from the left edge. When more of
// the line follows on the next visual line, a right-to-left line's trailing
// spaces (its leftmost glyphs) hang past the left edge, as a left-to-right
// line's hang past the width, so that its words still fit the width.
void emit_reordered_run(TextLayout& layout, size_t line, const std::vector<LineGlyph>& glyphs,
                        size_t from, size_t to, uint32_t start, uint32_t end, RunFrame frame,
                        BidiLine& bidi, float& top) {
    LayoutRun run;
    run.line = line;
    run.start = start;
    run.end = end;
    run.top = top;
    run.bidi = true;
    run.rtl = bidi.paragraph != 0;
    bidi.run_levels.clear();
    bidi.run_kinds.clear();
    for (size_t i = from; i < to; ++i) {
        const LineGlyph& lg = glyphs[i];
        frame.baseline =
            std::max(frame.baseline, (frame.height - (lg.ascent + lg.descent)) / 2 + lg.ascent);
        bidi.run_levels.push_back(lg.level);
        bidi.run_kinds.push_back(lg.kind);
    }
    visual_order(bidi.run_levels, bidi.run_kinds, bidi.paragraph, bidi.order);
    run.glyphs.reserve(to - from);
    float hang = 0;
    if (run.rtl && to < glyphs.size())
        for (size_t i = to; i-- > from && glyphs[i].space;) hang += glyphs[i].g.w;
    float x = -hang;
    for (const uint32_t k : bidi.order) {
        LayoutGlyph g = glyphs[from + k].g;
        g.x = x;
        g.rtl = (bidi.run_levels[k] & 1) != 0;
        x += g.w;
        run.glyphs.push_back(g);
    }
    x += hang;
    run.height = frame.height;
    run.baseline = top + frame.baseline;
    run.width = x;
    top += frame.height;
    layout.runs.push_back(std::move(run));
}

// Places glyphs [from, to) of a text line as one visual line: at their pen
// positions, or reordered when the line has bidi levels.
void emit_run(TextLayout& layout, size_t line, const std::vector<LineGlyph>& glyphs, size_t from,
              size_t to, uint32_t start, uint32_t end, float empty_lh, FaceMetrics empty_metrics,
              float empty_size, BidiLine* bidi, float& top) {
    const float base = from < to ? glyphs[from].g.x : 0;
    float height = 0;
    for (size_t i = from; i < to; ++i) height = std::max(height, glyphs[i].line_height);
    if (from == to) height = empty_lh;
    float baseline = 0;
    if (from == to) {
        const float content = (empty_metrics.ascent + empty_metrics.descent) * empty_size;
        baseline = (height - content) / 2 + empty_metrics.ascent * empty_size;
    }
    if (bidi) {
        emit_reordered_run(layout, line, glyphs, from, to, start, end, RunFrame{height, baseline},
                           *bidi, top);
        return;
    }
    LayoutRun run;
    run.line = line;
    run.start = start;
    run.end = end;
    run.top = top;
    run.glyphs.reserve(to - from);
    float width = 0;
    for (size_t i = from; i < to; ++i) {
        const LineGlyph& lg = glyphs[i];
        baseline = std::max(baseline, (height - (lg.ascent + lg.descent)) / 2 + lg.ascent);
        LayoutGlyph g = lg.g;
        g.x -= base;
        width = std::max(width, g.x + g.w);
        run.glyphs.push_back(g);
    }
    run.height = height;
    run.baseline = top + baseline;
    run.width = width;
    top += height;
    layout.runs.push_back(std::move(run));
}

bool cluster_first(const std::vector<LineGlyph>& g, size_t i) {
    return i == 0 || g[i].g.start != g[i - 1].g.start;
}

// The stretches of a text line between separator pieces (and between one
// and the line's ends), in bytes of the line; none when no separator piece
// touches the line.
void isolated_ranges(const TextLayout& layout, size_t line_off, size_t line_len,
                     std::vector<std::pair<uint32_t, uint32_t>>& out) {
    const size_t line_end = line_off + line_len;
    bool any = false;
    size_t from = 0;  // start of the current stretch, line-relative
    for (const auto& span : layout.spans) {
        if (span.end <= line_off || span.start >= line_end) continue;
        if (!layout.attrs[span.attrs].separator) continue;
        any = true;
        const size_t a = std::max<size_t>(span.start, line_off) - line_off;
        const size_t b = std::min<size_t>(span.end, line_end) - line_off;
        if (from < a) out.emplace_back(static_cast<uint32_t>(from), static_cast<uint32_t>(a));
        from = b;
    }
    if (any && from < line_len)
        out.emplace_back(static_cast<uint32_t>(from), static_cast<uint32_t>(line_len));
}

}  // namespace

TextLayout make_text_layout(float font_size, float line_height) {
    TextLayout layout;
    set_metrics(layout, font_size, line_height);
    layout.attrs.emplace_back();
    return layout;
}

void set_metrics(TextLayout& layout, float font_size, float line_height) {
    TSRY_CHECK(line_height > 0 && font_size > 0, "text layout metrics must be positive");
    layout.font_size = font_size;
    layout.line_height = line_height;
    layout.shaped = false;
}

void set_size(TextLayout& layout, std::optional<float> width, std::optional<float> height) {
    if (layout.width != width) layout.shaped = false;
    layout.width = width;
    layout.height = height;
}

void set_wrap(TextLayout& layout, Wrap wrap) {
    if (layout.wrap != wrap) layout.shaped = false;
    layout.wrap = wrap;
}

namespace {
uint32_t intern_attrs(TextLayout& layout, const TextAttrs& attrs) {
    for (size_t i = 0; i < layout.attrs.size(); ++i)
        if (layout.attrs[i] == attrs) return static_cast<uint32_t>(i);
    layout.attrs.push_back(attrs);
    return static_cast<uint32_t>(layout.attrs.size() - 1);
}
}  // namespace

void set_text(TextLayout& layout, std::string_view text, const TextAttrs& attrs) {
    layout.text.assign(text);
    layout.attrs.assign(1, attrs);
    layout.spans.clear();
    if (!text.empty()) layout.spans.push_back({0, static_cast<uint32_t>(text.size()), 0});
    layout.shaped = false;
}

void set_rich_text(TextLayout& layout, const std::vector<TextPiece>& pieces,
                   const TextAttrs& defaults) {
    layout.text.clear();
    layout.attrs.assign(1, defaults);
    layout.spans.clear();
    for (const TextPiece& p : pieces) {
        if (p.text.empty()) continue;
        const uint32_t start = static_cast<uint32_t>(layout.text.size());
        layout.text.append(p.text);
        layout.spans.push_back(
            {start, static_cast<uint32_t>(layout.text.size()), intern_attrs(layout, p.attrs)});
    }
    layout.shaped = false;
}

size_t text_line_count(const TextLayout& layout) {
    return std::count(layout.text.begin(), layout.text.end(), '\n') + 1;
}

std::string_view text_line(const TextLayout& layout, size_t line) {
    if (line >= layout.line_starts.size()) return {};
    const size_t a = layout.line_starts[line];
    const size_t b = line + 1 < layout.line_starts.size() ? layout.line_starts[line + 1] - 1
                                                          : layout.text.size();
    return std::string_view(layout.text).substr(a, b - a);
}

namespace {

// Revisions are shared by all layouts, and layouts are shaped on more than
// one thread.
std::atomic<uint64_t> last_revision{0};

}  // namespace

void note_runs_changed(TextLayout& layout) {
    layout.revision = last_revision.fetch_add(1, std::memory_order_relaxed) + 1;
}

void shape_layout(FontSystem& fs, TextLayout& layout) {
    if (layout.shaped) return;
    layout.shaped = true;
    note_runs_changed(layout);
    layout.runs.clear();
    layout.line_starts.assign(1, 0);
    for (size_t i = 0; i < layout.text.size(); ++i)
        if (layout.text[i] == '\n') layout.line_starts.push_back(i + 1);

    FontSystemState& st = *fs.state;
    const bool has_separators = std::any_of(layout.attrs.begin(), layout.attrs.end(),
                                            [](const TextAttrs& a) { return a.separator; });
    LineShaper shaper(fs, layout);
    std::vector<LineGlyph> glyphs;
    std::vector<uint32_t> breaks;
    std::vector<char> is_break;
    float top = 0;
    for (size_t line = 0; line < layout.line_starts.size(); ++line) {
        const std::string_view text = text_line(layout, line);
        const size_t line_off = layout.line_starts[line];
        BidiLine* bidi = nullptr;
        if (may_need_bidi(text)) {
            st.isolated.clear();
            if (has_separators) isolated_ranges(layout, line_off, text.size(), st.isolated);
            if (resolve_bidi_line(bidi_engine(st), text, st.isolated, st.bidi_line))
                bidi = &st.bidi_line;
        }
        shaper.shape(line_off, text, bidi, glyphs);
        const size_t n = glyphs.size();

        // Metrics of an empty line: the piece at its position, else the defaults.
        float empty_lh = layout.line_height;
        float empty_size = layout.font_size;
        FaceMetrics empty_metrics;
        if (n == 0) {
            const TextAttrs* attrs = &layout.attrs[0];
            for (const auto& s : layout.spans) {
                if (s.start > line_off) break;
                attrs = &layout.attrs[s.attrs];
            }
            empty_lh = attrs->line_height.value_or(layout.line_height);
            empty_size = attrs->font_size.value_or(layout.font_size);
            empty_metrics =
                face_metrics(fs, resolve_face(fs, attrs->family, attrs->weight, attrs->italic));
        }

        const float total = n ? glyphs[n - 1].g.x + glyphs[n - 1].g.w : 0;
        const bool wrap = layout.wrap == Wrap::Word && layout.width && n > 0 &&
                          total > *layout.width + fit_tolerance;
        if (!wrap) {
            emit_run(layout, line, glyphs, 0, n, 0, static_cast<uint32_t>(text.size()), empty_lh,
                     empty_metrics, empty_size, bidi, top);
            continue;
        }
        const float width = std::max(0.0f, *layout.width);
        line_breaks(st, text, breaks);
        is_break.assign(n, 0);
        for (size_t i = 0, b = 0; i < n; ++i) {
            while (b < breaks.size() && breaks[b] < glyphs[i].g.start) ++b;
            is_break[i] =
                b < breaks.size() && breaks[b] == glyphs[i].g.start && cluster_first(glyphs, i);
        }
        size_t i0 = 0;
        while (i0 < n) {
            const float base = glyphs[i0].g.x;
            size_t last_break = 0;
            size_t cut = n;
            for (size_t j = i0; j < n; ++j) {
                if (j > i0 && is_break[j]) last_break = j;
                const LineGlyph& g = glyphs[j];
                if (j > i0 && !g.space && g.g.x + g.g.w - base > width + fit_tolerance) {
                    if (last_break > i0) {
                        cut = last_break;
                    } else {
                        cut = j;
                        while (cut > i0 && !cluster_first(glyphs, cut)) --cut;
                        if (cut == i0) {
                            cut = i0 + 1;
                            while (cut < n && !cluster_first(glyphs, cut)) ++cut;
                        }
                    }
                    break;
                }
            }
            const uint32_t start = i0 == 0 ? 0 : glyphs[i0].g.start;
            const uint32_t end = cut < n ? glyphs[cut].g.start : static_cast<uint32_t>(text.size());
            emit_run(layout, line, glyphs, i0, cut, start, end, empty_lh, empty_metrics, empty_size,
                     bidi, top);
            i0 = cut;
        }
    }
}

float layout_height(const TextLayout& layout) {
    return layout.runs.empty() ? 0 : layout.runs.back().top + layout.runs.back().height;
}

float layout_width(const TextLayout& layout) {
    float w = 0;
    for (const auto& r : layout.runs) w = std::max(w, r.width);
    return w;
}

// ---- Caret and hit testing ----

namespace {

// Caret stops inside [a, b) of a line: the byte offsets of characters that a
// caret may stand before, a first.
void caret_stops(std::string_view line, size_t a, size_t b, std::vector<size_t>& stops) {
    stops.clear();
    size_t off = a;
    while (off < b) {
        const size_t start = off;
        const char32_t c = utf8_decode_lossy(line, off);
        if (start == a || !caret_skips(c)) stops.push_back(start);
    }
}

// Width of the cluster starting at glyph i (all glyphs sharing its range).
float cluster_width(const LayoutRun& run, size_t i, size_t& next) {
    float w = 0;
    next = i;
    while (next < run.glyphs.size() && run.glyphs[next].start == run.glyphs[i].start) {
        w += run.glyphs[next].w;
        ++next;
    }
    return w;
}

bool is_last_run_of_line(const TextLayout& layout, size_t r) {
    return r + 1 >= layout.runs.size() || layout.runs[r + 1].line != layout.runs[r].line;
}

// A cluster of a reordered run: its bytes and its edges on screen.
struct Cluster {
    uint32_t start, end;  // bytes within the text line
    float left, right;    // pixels
    bool rtl;
    float leading() const { return rtl ? right : left; }
    float trailing() const { return rtl ? left : right; }
};

void clusters_in_text_order(const LayoutRun& run, std::vector<Cluster>& out) {
    out.clear();
    for (size_t i = 0; i < run.glyphs.size();) {
        size_t next = i;
        const float cw = cluster_width(run, i, next);
        const LayoutGlyph& g = run.glyphs[i];
        out.push_back(Cluster{g.start, g.end, g.x, g.x + cw, g.rtl});
        i = next;
    }
    std::sort(out.begin(), out.end(),
              [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
}

// The caret x of a byte index in a reordered run. Inside a cluster (a
// ligature) it is placed proportionally from the cluster's start edge.
// Between two characters it stands where text of the paragraph's direction
// would be inserted: at the trailing edge of the character before when
// that one runs in the paragraph's direction, else at the leading edge of
// the character after. The run's ends count as characters of the
// paragraph's direction at its start and end edges.
float reordered_caret_x(const LayoutRun& run, const std::vector<Cluster>& clusters,
                        std::string_view line, size_t index) {
    auto it = std::upper_bound(clusters.begin(), clusters.end(), index,
                               [](size_t v, const Cluster& c) { return v < c.end; });
    if (it != clusters.end() && it->start < index) {
        std::vector<size_t> stops;
        caret_stops(line, it->start, it->end, stops);
        size_t k = 0;
        while (k < stops.size() && stops[k] <= index) ++k;
        const float along =
            (it->right - it->left) * static_cast<float>(k - 1) / static_cast<float>(stops.size());
        return it->rtl ? it->right - along : it->left + along;
    }
    const Cluster* next = it != clusters.end() ? &*it : nullptr;
    const Cluster* prev = it != clusters.begin() ? &*std::prev(it) : nullptr;
    // The run's edges: a right-to-left run's spaces may hang left of 0.
    float left = 0, right = run.width;
    if (run.rtl && !clusters.empty()) {
        left = std::min_element(clusters.begin(), clusters.end(),
                                [](const Cluster& a, const Cluster& b) { return a.left < b.left; })
                   ->left;
        right = left + run.width;
    }
    if (!prev) return run.rtl ? right : left;
    if (prev->rtl == run.rtl) return prev->trailing();
    if (!next) return run.rtl ? left : right;
    return next->leading();
}

// The byte index of a reordered run whose caret is nearest to x (the first
// in text order of equally near ones). The run's end counts where the
// left-to-right rule would give it: on the last run of a text line, or
// when the run does not end with a space.
size_t reordered_hit_index(const TextLayout& layout, size_t r, std::string_view line, float x) {
    const LayoutRun& run = layout.runs[r];
    std::vector<Cluster> clusters;
    clusters_in_text_order(run, clusters);
    size_t best = run.start;
    float best_distance = std::numeric_limits<float>::infinity();
    auto consider = [&](size_t index) {
        const float d = std::fabs(reordered_caret_x(run, clusters, line, index) - x);
        if (d < best_distance) {
            best = index;
            best_distance = d;
        }
    };
    std::vector<size_t> stops;
    for (const Cluster& c : clusters) {
        caret_stops(line, c.start, c.end, stops);
        for (const size_t stop : stops) consider(stop);
    }
    const bool ends_in_space =
        run.end > run.start && (line[run.end - 1] == ' ' || line[run.end - 1] == '\t');
    if (is_last_run_of_line(layout, r) || !ends_in_space) consider(run.end);
    return best;
}

}  // namespace

std::optional<CaretPosition> cursor_position(const TextLayout& layout, TextCursor cursor) {
    if (cursor.line >= layout.line_starts.size()) return std::nullopt;
    const std::string_view line = text_line(layout, cursor.line);
    if (cursor.index > line.size()) return std::nullopt;
    auto first = std::lower_bound(layout.runs.begin(), layout.runs.end(), cursor.line,
                                  [](const LayoutRun& r, size_t l) { return r.line < l; });
    for (auto it = first; it != layout.runs.end() && it->line == cursor.line; ++it) {
        const size_t r = static_cast<size_t>(it - layout.runs.begin());
        const bool last = is_last_run_of_line(layout, r);
        if (!(cursor.index < it->end || (last && cursor.index <= it->end))) continue;
        CaretPosition pos{it->width, it->top, it->height, r};
        if (it->bidi) {
            std::vector<Cluster> clusters;
            clusters_in_text_order(*it, clusters);
            pos.x = reordered_caret_x(*it, clusters, line, cursor.index);
            return pos;
        }
        const auto& gl = it->glyphs;
        for (size_t i = 0; i < gl.size();) {
            size_t next = i;
            const float cw = cluster_width(*it, i, next);
            if (cursor.index <= gl[i].start) {
                pos.x = gl[i].x;
                return pos;
            }
            if (cursor.index < gl[i].end) {
                std::vector<size_t> stops;
                caret_stops(line, gl[i].start, gl[i].end, stops);
                size_t k = 0;
                while (k < stops.size() && stops[k] <= cursor.index) ++k;
                pos.x = gl[i].x + cw * static_cast<float>(k - 1) / static_cast<float>(stops.size());
                return pos;
            }
            i = next;
        }
        return pos;
    }
    return std::nullopt;
}

std::optional<TextCursor> hit_test(const TextLayout& layout, float x, float y) {
    if (layout.runs.empty()) return std::nullopt;
    size_t r = 0;
    if (y >= layout.runs.back().top + layout.runs.back().height) {
        r = layout.runs.size() - 1;
    } else {
        while (r + 1 < layout.runs.size() && y >= layout.runs[r].top + layout.runs[r].height) ++r;
    }
    const LayoutRun& run = layout.runs[r];
    const std::string_view line = text_line(layout, run.line);
    TextCursor cursor{run.line, run.start};
    if (run.bidi && !run.glyphs.empty()) {
        cursor.index = reordered_hit_index(layout, r, line, x);
        return cursor;
    }
    if (run.glyphs.empty() || x <= 0) return cursor;
    const auto& gl = run.glyphs;
    for (size_t i = 0; i < gl.size();) {
        size_t next = i;
        const float cw = cluster_width(run, i, next);
        if (x < gl[i].x + cw) {
            std::vector<size_t> stops;
            caret_stops(line, gl[i].start, gl[i].end, stops);
            const float rel = cw > 0 ? (x - gl[i].x) / cw : 0;
            const size_t k =
                static_cast<size_t>(std::clamp(rel * static_cast<float>(stops.size()) + 0.5f, 0.0f,
                                               static_cast<float>(stops.size())));
            cursor.index = k < stops.size() ? stops[k] : gl[i].end;
            return cursor;
        }
        i = next;
    }
    cursor.index = run.end;
    if (!is_last_run_of_line(layout, r)) {
        size_t off = gl.back().start;
        const char32_t c = utf8_decode_lossy(line, off);
        if (c == ' ' || c == '\t') cursor.index = gl.back().start;
    }
    return cursor;
}

}  // namespace tsry
