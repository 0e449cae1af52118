// EditorView: the per-document state that turns the visible part of a text
// into laid-out, Markdown-styled segments (at most 512 characters each, never
// crossing a line break), kept from frame to frame for reuse, plus the table
// block around the lines that asked for one.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/buffer/text_buffer.h"
#include "core/markdown/markdown_index.h"
#include "core/styling/styled_text.h"
#include "render/canvas/rect.h"
#include "render/text/text_layout.h"
#include "ui/editor/editor_style.h"
#include "ui/gui/palette.h"

namespace tsry {

// Line height of editor text as a multiple of its font size.
inline constexpr float kLineHeightFactor = 1.65f;

// Column widths of a table block: not searched yet, no table, or the widths.
struct WidthsNotComputed {
    friend bool operator==(const WidthsNotComputed&, const WidthsNotComputed&) = default;
};
struct NoTable {
    friend bool operator==(const NoTable&, const NoTable&) = default;
};
using TableWidths = std::variant<WidthsNotComputed, NoTable, std::vector<uint64_t>>;

// The last table block found around a line.
struct TableBlock {
    uint64_t header_line = 0;     // line of the header row (above the delimiter row)
    uint64_t delimiter_line = 0;  // line of the delimiter row
    TableWidths widths;           // column widths in display cells
    uint64_t revision = 0;        // TextBuffer revision the block was found at
    uint64_t first_line = 0;      // first line of the block
    uint64_t end_line = 0;        // one past the last line of the block
    uint64_t grid_cells = 0;      // display cells of its widest row laid out as a grid
};

// One laid-out segment of the document.
struct LayoutLine {
    TextLayout buffer;                  // the laid-out display text, wrapped at layout_width
    StyledText styled;                  // display form; positions relative to the segment
    std::string source;                 // the segment's source characters (UTF-8)
    std::vector<uint64_t> line_starts;  // display byte where each text line of buffer begins
    uint8_t table_row = 0;              // row kind 0-3 when table_widths is present
    std::optional<std::vector<uint64_t>> table_widths;  // column widths of its table context
    // Display cells of the widest grid row of that table.
    uint64_t table_grid_cells = 0;
    uint64_t first_char = 0;  // document character of the segment's first character
    float y = 0;              // top in pixels relative to the text area (after any shift)
    float height = 0;         // pixels: bottom of the last laid-out line (3 for a delimiter row)
    float advance = 0;        // pixels: distance from this segment's top to the next one's
    float layout_width = 0;   // pixels the segment was laid out at
    float font_size = 0;      // font_size setting it was laid out with
    bool markers_visible = false;  // styled with Markdown markers shown
    bool in_fence = false;         // styled as starting inside a fenced code block
};

// What the last layout that centred the caret (typewriter scrolling) was
// made for. While the caret and the text stay as they were, a layout_start
// moved since (a wheel turn, the scrollbar) is laid out as it is.
struct TypewriterFocus {
    uint64_t cursor = 0;        // the caret it centred
    uint64_t revision = 0;      // TextBuffer revision then
    uint64_t len_chars = 0;     // text length then (loading adds text without a revision)
    uint64_t layout_start = 0;  // the layout start it chose: the caret's segment
};

// What a layout was made from, besides the Markdown index: the text's
// revision, length and caret, the top of the view it left, the text area
// and the style.
struct LayoutInputs {
    uint64_t revision = 0;
    uint64_t len_chars = 0;
    uint64_t cursor = 0;
    uint64_t layout_start = 0;
    float top_y = 0;
    Rect rect;
    EditorStyle style;
    friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
};

struct EditorView {
    std::vector<LayoutLine> lines;    // segments of the last layout, top to bottom
    std::deque<LayoutLine> recycled;  // earlier segments kept for reuse, oldest first
    // The last layout's segments while a layout runs, tried before the
    // recycled ones; empty between layouts (kept for its capacity).
    std::vector<LayoutLine> previous;
    std::vector<uint64_t> scroll_history;  // layout starts left by scrolling down, newest last
    std::vector<std::pair<uint64_t, uint64_t>> find_ranges;  // find matches (chars) to highlight
    TableBlock table_block;                                  // the last table block found
    std::optional<int32_t> goal_x;             // pixels: horizontal aim of vertical caret motion
    std::optional<uint64_t> goal_cursor;       // caret (chars) left by the last vertical move
    Palette palette = dark_palette(0xD9AA72);  // palette of the last layout
    uint64_t layout_start = 0;                 // document character laid out at top_y
    bool laid_out = false;                     // set by the first layout
    Rect rect;                                 // text area of the last layout, canvas pixels
    // Pixels from the top of the view to the segment at layout_start: 0,
    // except with typewriter scrolling, where the caret's segment sits near
    // the middle and the lines above it are laid out upwards.
    float top_y = 0;
    // The last centring of the caret by typewriter scrolling, if any.
    std::optional<TypewriterFocus> typewriter_focus;
    uint64_t segments_shaped = 0;  // segments styled and shaped afresh by layouts (diagnostics)
    // Keys typed since the last layout: the lines are to be laid out from
    // the edited text and the caret kept in view before they are read.
    bool typed = false;
    // The inputs of the last layout made while the frame is prepared (the
    // frame clears them before it lays anything out): a pane laid out right
    // after its caret was kept in view, with nothing changed since, is that
    // layout again. The Markdown index is not among them: it changes only
    // between frames.
    std::optional<LayoutInputs> laid_out_in_frame;
};

// Lays out the visible segments of the text into view.lines, reusing recycled
// segments whose inputs did not change.
void layout_visible_lines(EditorView& view, const TextBuffer& text, const MarkdownIndex& index,
                          const EditorStyle& style, FontSystem& fonts, const Rect& rect);

// Whether layout_visible_lines would lay out again the lines it laid out
// last in this frame: nothing it reads has changed since.
bool laid_out_in_frame(const EditorView& view, const TextBuffer& text, const EditorStyle& style,
                       const Rect& rect);

// Text engine attributes of a span style at a base font size (pixels).
TextAttrs span_attrs(const SpanStyle& span, float size, const EditorStyle& style);

// A text engine layout of a styled text at a width (pixels).
TextLayout layout_line(const StyledText& styled, Wrap wrap, float width, const EditorStyle& style,
                       FontSystem& fonts);

// Drops every laid-out and recycled segment (fonts, sizes or colours changed).
void clear_layout_cache(EditorView& view);

// The view after its document's whole text was replaced (a reload): no
// segment of the old text is kept, and the top of the view moves to the start
// of the line its old character index falls in, so it never starts mid-line
// in a text it was not scrolled in.
void view_text_replaced(EditorView& view, const Rope& text);

// True when the source ends with a line break (LF, VT, FF, CR, NEL, LS, PS).
bool ends_with_line_break(std::string_view source);

// Whether segment i of view.lines holds document position p. Both ends count,
// except that a boundary position belongs to the following laid-out segment
// when segment i ends with a line break.
bool segment_contains(const EditorView& view, size_t i, uint64_t p);

// Index of the first segment of view.lines holding p.
std::optional<size_t> segment_for_position(const EditorView& view, uint64_t p);

}  // namespace tsry
