// TextLayout: a piece of text with attributes, laid out into lines of glyphs
// by the text engine (our layer over HarfBuzz, FreeType, fontconfig and ICU).
//
// Use: create a layout with metrics (font size, line height) and optionally a
// width, set its wrap mode and its text (plain with one set of attributes, or
// attributed pieces), call shape_layout, then read layout.runs (the laid-out
// visual lines and their glyphs), cursor_position and hit_test.
//
// The engine's rules, which the editor view and the interface rely on:
// - Text lines split at LF only; CR LF is one break (the CR stays at the end
//   of its text line as an invisible zero-width character). Byte offsets in
//   glyphs and cursors count from the start of their text line.
// - Every text line gives at least one laid-out run, an empty line too; a text
//   ending in LF therefore has an empty last line.
// - The first run's top is 0; runs stack without gaps. A run's height is the
//   largest line height among its pieces (for an empty line, that of the
//   piece at its position, else the layout's); the baseline is placed so that
//   the tallest face's ascent + descent is centred in that height.
// - Control characters, CR, NEL, LS, PS and the directional formatting
//   characters are zero-width and invisible, never a missing-glyph box. A
//   tab is as wide as four spaces of its face.
// - Spaces produce glyph records (invisible ones, with their advance).
// - Wrapping (Wrap::Word with a width) breaks at ICU line-break opportunities;
//   spaces at the end of a visual line hang past the width (a right-to-left
//   line's past its left edge: its first glyphs then stand left of 0); a word
//   that does not fit on a line of its own is broken between characters. A
//   run's width includes its trailing spaces.
// - The byte that starts a later visual line of a wrapped text line is placed
//   at the start of that visual line (its right edge when the line runs right
//   to left), not at the end of the one before.
// - Bytes that are not valid UTF-8 are laid out and drawn as U+FFFD, one for
//   each longest start of a sequence (a lone byte, a cut or overlong form),
//   with the glyph's byte range covering them; bad input never stops it.
// - Each text line is one paragraph of the Unicode bidirectional algorithm,
//   its direction taken from its first strong character (left-to-right when
//   it has none), as browsers do for dir=auto. Levels are resolved for the
//   whole text line; wrapping chooses its breaks in text order; then each
//   visual line is reordered on its own (rules L1-L2: its trailing spaces
//   take the paragraph's direction) and its glyphs are placed from the left
//   edge in visual order, without alignment. Each run of one level is shaped
//   in its own direction (Arabic joined, brackets mirrored). A line without
//   a right-to-left character or a directional formatting character skips
//   the algorithm and is laid out left to right in text order.
// - Separator pieces (TextAttrs::separator) split their line into isolates:
//   the text between two of them keeps its place and takes its direction
//   from its own first strong character, like a table cell with dir=auto.
// - In a reordered run the caret of a byte index between two characters
//   stands where text of the paragraph's direction would be inserted: at
//   the trailing edge of the character before it when that one runs in the
//   paragraph's direction, else at the leading edge of the one after (the
//   run's start and end edges count as such characters). A hit gives the
//   index whose caret is nearest, so a click and the caret it places agree.
//   Moving by index is moving in text order.
// - A height, when set, limits drawing: runs whose top is at or below it are
//   not drawn (they are still laid out).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsry {

struct FontSystem;

// How a piece of text looks. Family names are resolved by the font database
// (names, aliases, "sans-serif", "monospace"); unknown names fall back.
struct TextAttrs {
    std::string family = "sans-serif";  // family name
    uint16_t weight = 400;              // 400 regular, 700 bold
    bool italic = false;
    std::optional<uint32_t> color;     // 0xAARRGGBB; none: the drawer's default
    uint32_t metadata = 0;             // caller's number, copied to every glyph
    std::optional<float> font_size;    // pixels; none: the layout's
    std::optional<float> line_height;  // pixels; none: the layout's
    bool separator = false;            // a cell border: see the engine's rules on isolates

    friend bool operator==(const TextAttrs&, const TextAttrs&) = default;
};

// One attributed piece of a rich text.
struct TextPiece {
    std::string_view text;  // UTF-8
    TextAttrs attrs;
};

enum class Wrap : uint8_t {
    Word,  // at word boundaries, breaking inside a word that alone does not fit
    None,  // never
};

// One glyph of a laid-out run.
struct LayoutGlyph {
    uint32_t start = 0;             // first byte of its cluster, within the text line
    uint32_t end = 0;               // one past the last byte of its cluster
    float x = 0;                    // pen position in pixels from the layout's left edge
    float w = 0;                    // advance in pixels
    float x_offset = 0;             // shaping offset to the right, pixels
    float y_offset = 0;             // shaping offset downwards, pixels
    float font_size = 0;            // pixels
    int32_t face = -1;              // face index in the font database
    uint32_t glyph_id = 0;          // glyph within the face
    uint32_t metadata = 0;          // the piece's metadata number
    std::optional<uint32_t> color;  // the piece's colour, 0xAARRGGBB
    bool visible = true;            // false for spaces, tabs and zero-width characters
    bool rtl = false;               // laid out right to left (an odd bidi level)
};

// One laid-out visual line.
struct LayoutRun {
    size_t line = 0;     // text line index (LF-separated)
    uint32_t start = 0;  // first byte of the run within the text line
    uint32_t end = 0;  // one past the run's last byte (the next run's start, or the line's length)
    float top = 0;     // pixels from the layout's top
    float baseline = 0;               // pixels from the layout's top
    float height = 0;                 // pixels
    float width = 0;                  // pixels, trailing spaces included
    bool bidi = false;                // reordered by the bidirectional algorithm
    bool rtl = false;                 // with bidi: its paragraph runs right to left
    std::vector<LayoutGlyph> glyphs;  // left to right: text order unless bidi
};

// A laid-out text. Change it through the functions below, which mark it for
// shaping; the result fields are valid after shape_layout.
struct TextLayout {
    float font_size = 14;         // pixels, for pieces without their own
    float line_height = 21;       // pixels, for pieces without their own
    std::optional<float> width;   // wrap width in pixels; none: no limit
    std::optional<float> height;  // drawing limit in pixels; none: no limit
    Wrap wrap = Wrap::Word;
    std::string text;              // all pieces, UTF-8
    std::vector<TextAttrs> attrs;  // distinct attributes; [0] = the defaults
    struct Span {
        uint32_t start, end;  // bytes of text
        uint32_t attrs;       // index into attrs
    };
    std::vector<Span> spans;  // the pieces, in order, covering text
    bool shaped = false;      // runs are up to date
    // Names the laid-out result: each shaping gives a new one, and so must
    // every change made to runs afterwards (note_runs_changed). Copies
    // keep it, as they hold the same runs. The canvas replays a text drawn
    // again at the same place by it, without walking its glyphs.
    uint64_t revision = 0;

    std::vector<size_t> line_starts;  // byte offset in text of each text line
    std::vector<LayoutRun> runs;      // laid-out visual lines, top to bottom
};

// A new layout; line_height must be positive.
TextLayout make_text_layout(float font_size, float line_height);

void set_metrics(TextLayout& layout, float font_size, float line_height);
void set_size(TextLayout& layout, std::optional<float> width, std::optional<float> height);
void set_wrap(TextLayout& layout, Wrap wrap);
void set_text(TextLayout& layout, std::string_view text, const TextAttrs& attrs);
void set_rich_text(TextLayout& layout, const std::vector<TextPiece>& pieces,
                   const TextAttrs& defaults);

// Shapes and lays out when anything changed since the last call.
void shape_layout(FontSystem& fs, TextLayout& layout);

// After runs or glyphs were changed in place (a table row put on its
// cells): gives the layout a new revision.
void note_runs_changed(TextLayout& layout);

// Number of text lines (LF count + 1).
size_t text_line_count(const TextLayout& layout);
// The text of one text line, without its LF.
std::string_view text_line(const TextLayout& layout, size_t line);

// Bottom of the last run (0 without runs).
float layout_height(const TextLayout& layout);
// Widest run.
float layout_width(const TextLayout& layout);

// A position in the text: text line and byte offset within it.
struct TextCursor {
    size_t line = 0;   // text line index
    size_t index = 0;  // byte offset within the text line

    friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

// Where the caret of a cursor is drawn.
struct CaretPosition {
    float x = 0;       // pixels from the left edge
    float top = 0;     // top of its run
    float height = 0;  // height of its run
    size_t run = 0;    // index into runs
};

// The caret position of a cursor; none when the line does not exist or the
// index is past its end. A byte inside a cluster (a ligature) is placed
// proportionally by characters across the cluster's width (from its right
// edge when it is right to left).
std::optional<CaretPosition> cursor_position(const TextLayout& layout, TextCursor cursor);

// The cursor nearest to a point (pixels from the layout's top left): above
// the text, the first run; below it, the last; left of a run, its start;
// right of it, its end, except that a wrapped run (one followed by another
// run of the same text line) ending in a space gives the offset before that
// space, so the caret stays on that visual line. Inside a glyph, the nearer
// character boundary. In a reordered run, the index whose caret is nearest
// (the run's end under the same rule as above). None when there are no runs.
std::optional<TextCursor> hit_test(const TextLayout& layout, float x, float y);

}  // namespace tsry
