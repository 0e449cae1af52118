// Layout of the visible segments: cutting, styling context, reuse of recycled
// segments, measuring and the typewriter shift.
#include "ui/editor/editor_view.h"

#include <algorithm>
#include <string>

#include "base/byte_order_mark.h"
#include "base/utf8.h"
#include "core/styling/markdown_style.h"
#include "core/styling/table_row.h"
#include "render/text/font_system.h"
#include "ui/editor/editor_navigation.h"
#include "ui/editor/glyph_bits.h"
#include "ui/editor/table_block.h"
#include "ui/editor/table_grid.h"

namespace tsry {
namespace {

constexpr uint64_t kSegmentChars = 512;
constexpr size_t kRecycledMax = 128;
constexpr float kDelimiterRowHeight = 3.0f;
// Widths within this much of the pane still fit (float noise of sums).
constexpr float kFitTolerance = 0.01f;
// The layout width of a previous segment taken for the new layout: no
// layout has a negative width, so it is never matched again.
constexpr float kTakenWidth = -1.0f;

struct Cut {
    uint64_t line = 0;
    uint64_t line_start = 0;
    uint64_t next = 0;
    uint64_t end = 0;
};

// The segment that starts at start: to the end of its line, at most 512
// characters (a CR LF pair kept together), and never past stop.
Cut cut_segment(const Rope& rope, uint64_t start, uint64_t stop = UINT64_MAX) {
    const uint64_t len = rope.len_chars();
    Cut c;
    c.line = rope.char_to_line(start);
    c.line_start = rope.line_to_char(c.line);
    c.next = c.line + 1 < rope.len_lines() ? rope.line_to_char(c.line + 1) : len;
    c.end = std::min(c.next, start + kSegmentChars);
    if (start < c.end && c.end < len && rope.char_at(c.end - 1) == U'\r' &&
        rope.char_at(c.end) == U'\n')
        ++c.end;
    c.end = std::min(c.end, std::max(stop, start));
    return c;
}

// Where the segment of a line that holds position p starts when the line is
// cut from its start: every 512 characters. A position on a cut belongs to
// the segment before it, unless it starts its line.
uint64_t segment_start_holding(const Rope& rope, uint64_t p) {
    const uint64_t line_start = rope.line_to_char(rope.char_to_line(p));
    if (p == line_start) return p;
    return line_start + (p - 1 - line_start) / kSegmentChars * kSegmentChars;
}

// The start of the segment that ends at s (s > 0): the last cut of the line
// before, or of the stretch of s's own line before s.
uint64_t segment_start_before(const Rope& rope, uint64_t s) {
    const uint64_t line = rope.char_to_line(s);
    const uint64_t line_start = rope.line_to_char(line);
    const uint64_t base = s > line_start ? line_start : rope.line_to_char(line - 1);
    uint64_t start = base + (s - 1 - base) / kSegmentChars * kSegmentChars;
    // A cut between CR and LF moved one further: the segment before holds the LF.
    if (s == line_start && start > base && start + 1 == s && rope.char_at(start - 1) == U'\r' &&
        rope.char_at(start) == U'\n')
        start -= kSegmentChars;
    return start;
}

bool line_opens_with_fence(const Rope& rope, const MarkdownIndex& index, uint64_t line,
                           uint64_t line_start) {
    if (line < index.lines.size()) return index.lines[line].text.starts_with("```");
    const uint64_t end = std::min<uint64_t>(line_start + 3, rope.len_chars());
    return rope.slice_string(line_start, end) == "```";
}

std::vector<uint64_t> display_line_starts(const std::string& display) {
    std::vector<uint64_t> starts{0};
    for (size_t i = 0; i < display.size(); ++i)
        if (display[i] == '\n') starts.push_back(i + 1);
    return starts;
}

// Everything one layout pass needs, so that the typewriter shift can resume
// cutting where the first pass stopped.
struct Pass {
    EditorView& view;
    const TextBuffer& text;
    const MarkdownIndex& index;
    const EditorStyle& style;
    FontSystem& fonts;
    float width = 0;
    float lh = 0;
    uint64_t cursor_line = 0;
    uint64_t start = 0;
    float y = 0;
    bool done = false;
    size_t previous_next = 0;  // the previous segment to try first
    // The start of the line after the last segment cut, when that segment
    // ended its line: the next cut there needs no search for its line.
    uint64_t next_line_char = UINT64_MAX;
    uint64_t next_line_byte = 0;
    uint64_t next_line = 0;
    // The source of the segment being made; held here so that a segment
    // found among the kept ones costs no allocation for it.
    std::string source{};
};

// Bytes [from, to) of the rope appended to out.
void append_bytes(const Rope& rope, size_t from, size_t to, std::string& out) {
    if (from >= to) return;
    rope.for_each_chunk(
        [&](const RopeChunk& c) {
            const size_t chunk_end = c.byte_offset + c.text.size();
            const size_t a = std::max(from, c.byte_offset) - c.byte_offset;
            const size_t b = std::min(to, chunk_end) - c.byte_offset;
            out.append(c.text.substr(a, b - a));
            return chunk_end < to;
        },
        from);
}

// The segment that starts at start (and not past stop), its source left in
// p.source. A segment starting where the last one ended its line takes the
// line from there and scans the text only from there to the line's end.
Cut cut_source(Pass& p, uint64_t start, uint64_t stop) {
    const Rope& rope = p.text.text;
    const uint64_t len = rope.len_chars();
    p.source.clear();
    if (start == p.next_line_char && start < len) {
        const uint64_t line = p.next_line;
        const size_t from = p.next_line_byte;
        // A line longer than a segment's characters can take is cut below.
        if (const std::optional<size_t> to = rope.next_line_byte(from, from + kSegmentChars * 4)) {
            append_bytes(rope, from, *to, p.source);
            const uint64_t next = start + utf8_char_count(p.source);
            if (next - start <= kSegmentChars && next <= stop) {
                p.next_line_char = next;
                p.next_line_byte = *to;
                p.next_line = line + 1;
                return Cut{line, start, next, next};
            }
            p.source.clear();
        }
    }
    const Cut c = cut_segment(rope, start, stop);
    const size_t from = rope.char_to_byte(start);
    const size_t to = rope.char_to_byte(c.end);
    append_bytes(rope, from, to, p.source);
    p.next_line_char = c.end == c.next ? c.end : UINT64_MAX;
    p.next_line_byte = to;
    p.next_line = c.line + 1;
    return c;
}

bool same_context(const LayoutLine& l, const std::string& source, bool markers, bool fence,
                  const std::optional<TableContext>& table, float width, float font_size) {
    if (l.markers_visible != markers || l.in_fence != fence) return false;
    if (l.layout_width != width || l.font_size != font_size) return false;
    if (table.has_value() != l.table_widths.has_value()) return false;
    if (table && (l.table_row != table->row_kind || *l.table_widths != table->widths ||
                  l.table_grid_cells != table->grid_cells))
        return false;
    return l.source == source;
}

// Whether a table row laid out as a grid may stay one: put on its cells, and
// the widest row of its block fits the width. Every row of a block answers
// alike, so a table that does not fit is shown as source as a whole.
bool grid_fits(LayoutLine& seg, const TableContext& table, float width) {
    if (seg.styled.table_row == kNotTableRow) return layout_width(seg.buffer) <= width;
    const std::optional<float> cell = snap_table_row_to_cells(seg.buffer);
    const float widest =
        cell ? static_cast<float>(table.grid_cells) * *cell : layout_width(seg.buffer);
    return std::max(widest, layout_width(seg.buffer)) <= width + kFitTolerance;
}

// The segment cut at start (and not past stop), styled or taken from the
// recycled ones; its y is left for the caller to place.
LayoutLine make_segment(Pass& p, uint64_t start, uint64_t stop, uint64_t& end) {
    const Rope& rope = p.text.text;
    const Cut cut = cut_source(p, start, stop);
    end = cut.end;
    const std::string& source = p.source;

    const bool markers = cut.line == p.cursor_line || p.style.show_markers;
    bool fence = false;
    if (cut.line < p.index.lines.size() && p.index.lines[cut.line].in_fence())
        fence = true;
    else if (start != cut.line_start)
        fence = line_opens_with_fence(rope, p.index, cut.line, cut.line_start);

    // Every row of a table holds a pipe: a whole line without one is no row,
    // and is not looked up again in the text for the table search.
    std::optional<TableContext> table;
    if (start == cut.line_start && cut.end == cut.next && !markers && !fence &&
        source.find('|') != std::string::npos)
        table = table_context(p.view, p.text, p.index, cut.line);

    const float font_size = p.style.font_size;
    LayoutLine seg;
    const auto matches = [&](const LayoutLine& l) {
        return same_context(l, source, markers, fence, table, p.width, font_size);
    };
    // A frame after a key meets the previous layout's segments again in
    // their order: the one after the last taken is tried first, and the
    // recycled ones, further back, only when none of them matches.
    bool reused = false;
    std::vector<LayoutLine>& previous = p.view.previous;
    for (size_t k = 0; k < previous.size() && !reused; ++k) {
        const size_t i = (p.previous_next + k) % previous.size();
        if (!matches(previous[i])) continue;
        seg = std::move(previous[i]);
        previous[i].layout_width = kTakenWidth;
        p.previous_next = i + 1;
        reused = true;
    }
    std::deque<LayoutLine>& recycled = p.view.recycled;
    if (!reused) {
        const auto found = std::find_if(recycled.begin(), recycled.end(), matches);
        if (found != recycled.end()) {
            seg = std::move(*found);
            recycled.erase(found);
            reused = true;
        }
    }
    if (!reused) {
        bool plain = true;
        if (table) {
            seg.styled = style_table_row(source, 0, table->row_kind, table->widths);
            seg.buffer = layout_line(seg.styled, Wrap::None, p.width, p.style, p.fonts);
            plain = !grid_fits(seg, *table, p.width);
        }
        if (plain) {
            // A byte-order mark that begins the text stays in it; the
            // Markdown is read from the character after it, and the mark is
            // left out of the display as a hidden marker is.
            const std::string_view markdown =
                start == 0 ? after_byte_order_mark(source) : std::string_view(source);
            const uint64_t mark_chars = markdown.size() == source.size() ? 0 : 1;
            seg.styled = style_markdown_text(markdown, mark_chars,
                                             {.cursor_in = markers,
                                              .show_markers = p.style.show_markers,
                                              .in_fence = fence,
                                              .table = true});
            seg.styled.start_char = 0;
            seg.buffer = layout_line(seg.styled, Wrap::Word, p.width, p.style, p.fonts);
        }
        seg.line_starts = display_line_starts(seg.styled.display);
        ++p.view.segments_shaped;
    }

    const float laid = seg.buffer.runs.empty() ? p.lh : layout_height(seg.buffer);
    const bool ends_lf = !source.empty() && source.back() == '\n';
    const float adjusted = ends_lf && text_line_count(seg.buffer) >= 2 ? laid - p.lh : laid;
    if (seg.styled.table_row == kTableDelimiterRow) {
        seg.height = kDelimiterRowHeight;
        seg.advance = kDelimiterRowHeight;
    } else {
        seg.height = laid;
        seg.advance = std::max(adjusted, p.lh);
    }
    // A segment found among the kept ones holds this source already.
    if (!reused) seg.source = source;
    seg.first_char = start;
    if (table) {
        seg.table_row = table->row_kind;
        seg.table_widths = std::move(table->widths);
        seg.table_grid_cells = table->grid_cells;
    } else {
        seg.table_row = 0;
        seg.table_widths.reset();
        seg.table_grid_cells = 0;
    }
    seg.layout_width = p.width;
    seg.font_size = font_size;
    seg.markers_visible = markers;
    seg.in_fence = fence;
    return seg;
}

// Lays out the segment at p.start at p.y, below those laid out so far.
void lay_out_segment(Pass& p) {
    uint64_t end = 0;
    LayoutLine seg = make_segment(p, p.start, UINT64_MAX, end);
    seg.y = p.y;
    const float advance = seg.advance;
    p.view.lines.push_back(std::move(seg));
    if (end == p.text.text.len_chars()) {
        p.done = true;
        return;
    }
    p.y += advance;
    p.start = end;
}

void lay_out_until(Pass& p, float limit) {
    while (!p.done && p.y < limit) lay_out_segment(p);
}

// Lays out the segments above the topmost one until they reach the top of
// the view; only the start of the text leaves room above it.
void lay_out_upwards(Pass& p) {
    std::vector<LayoutLine> above;
    float top = p.view.lines.front().y;
    uint64_t next = p.view.lines.front().first_char;
    while (top > 0 && next > 0) {
        const uint64_t start = segment_start_before(p.text.text, next);
        uint64_t end = 0;
        LayoutLine seg = make_segment(p, start, next, end);
        if (end != next) break;  // no cut of the text ends there: keep what is laid out
        top -= seg.advance;
        seg.y = top;
        above.push_back(std::move(seg));
        next = start;
    }
    auto& lines = p.view.lines;
    lines.insert(lines.begin(), std::make_move_iterator(above.rbegin()),
                 std::make_move_iterator(above.rend()));
}

// Whether the typewriter setting centres the caret in this layout: always,
// unless the caret and the text are as the last centring left them and the
// layout start has been moved since (the user scrolled away from the caret).
bool centres_caret(const EditorView& view, const TextBuffer& text, uint64_t cursor) {
    const std::optional<TypewriterFocus>& f = view.typewriter_focus;
    return !f || f->cursor != cursor || f->revision != text.revision ||
           f->len_chars != text.text.len_chars() || f->layout_start == view.layout_start;
}

// Typewriter layout centred on the caret: its segment placed so that the
// caret's top is at half the view height, the view filled below and above.
void lay_out_around_caret(Pass& p, uint64_t cursor, float limit) {
    EditorView& view = p.view;
    const Rope& rope = p.text.text;
    // At the end of a text that ends with a line break the caret is in the
    // segment of the last line, as a layout from above has it.
    const uint64_t len = rope.len_chars();
    const bool after_last_break = cursor == len && len > 0 && rope.char_to_line(len) > 0 &&
                                  rope.line_to_char(rope.char_to_line(len)) == len;
    const uint64_t anchor =
        after_last_break ? segment_start_before(rope, cursor) : segment_start_holding(rope, cursor);
    p.start = anchor;
    p.y = 0;
    lay_out_segment(p);
    LayoutLine& seg = view.lines.front();
    const std::optional<CaretPosition> pos =
        cursor_position(seg.buffer, char_to_visual_position(seg, cursor));
    const float shift = pos ? 0.5f * static_cast<float>(view.rect.h) - pos->top : 0.0f;
    seg.y = shift;
    p.y += shift;
    lay_out_until(p, limit);
    lay_out_upwards(p);
    // Scrolling up from here goes up from the caret, not back to the starts
    // left by scrolling before the caret moved.
    if (view.layout_start != anchor) view.scroll_history.clear();
    view.layout_start = anchor;
    view.top_y = shift;
    view.typewriter_focus =
        TypewriterFocus{cursor, p.text.revision, p.text.text.len_chars(), anchor};
}

}  // namespace

void layout_visible_lines(EditorView& view, const TextBuffer& text, const MarkdownIndex& index,
                          const EditorStyle& style, FontSystem& fonts, const Rect& rect) {
    view.palette = style.palette;
    view.laid_out = true;
    view.rect = rect;
    view.previous.swap(view.lines);
    view.lines.clear();

    const Rope& rope = text.text;
    const uint64_t len = rope.len_chars();
    const uint64_t cursor = std::min<uint64_t>(text.cursor, len);
    Pass p{view, text, index, style, fonts};
    p.width = static_cast<float>(rect.w);
    p.lh = kLineHeightFactor * style.font_size;
    p.cursor_line = rope.char_to_line(cursor);
    p.start = std::min<uint64_t>(view.layout_start, len);
    const float limit = static_cast<float>(rect.h) + 2 * style.font_size;
    if (limit > 0) {
        if (!style.typewriter) {
            view.top_y = 0;
            lay_out_until(p, limit);
        } else if (centres_caret(view, text, cursor)) {
            lay_out_around_caret(p, cursor, limit);
        } else {
            // Scrolled away from the caret: the text moves, the lines keep
            // their distance from the top that the last centring gave them.
            p.y = view.top_y;
            lay_out_segment(p);
            lay_out_until(p, limit);
            lay_out_upwards(p);
        }
    }
    for (LayoutLine& l : view.previous)
        if (l.layout_width != kTakenWidth) view.recycled.push_back(std::move(l));
    view.previous.clear();
    while (view.recycled.size() > kRecycledMax) view.recycled.pop_front();
    view.laid_out_in_frame =
        LayoutInputs{text.revision, len, cursor, view.layout_start, view.top_y, rect, style};
}

bool laid_out_in_frame(const EditorView& view, const TextBuffer& text, const EditorStyle& style,
                       const Rect& rect) {
    const std::optional<LayoutInputs>& last = view.laid_out_in_frame;
    if (!last || !view.laid_out) return false;
    const uint64_t len = text.text.len_chars();
    return *last == LayoutInputs{text.revision,
                                 len,
                                 std::min<uint64_t>(text.cursor, len),
                                 view.layout_start,
                                 view.top_y,
                                 rect,
                                 style};
}

TextAttrs span_attrs(const SpanStyle& span, float size, const EditorStyle& style) {
    TextAttrs a;
    a.family = span.code || span.table ? style.code_font : style.editor_font;
    a.weight = span.bold ? 700 : 400;
    a.italic = span.italic != 0;
    const bool light = style.palette.is_light;
    const uint32_t text_color = light ? 0x302B26 : 0xE9E2D6;
    const uint32_t muted_color = light ? 0x827669 : 0x92877B;
    uint32_t rgb = text_color;
    if (span.muted)
        rgb = muted_color;
    else if (span.link)
        rgb = style.accent;
    a.color = 0xFF000000u | (rgb & 0xFFFFFFu);
    a.metadata = (span.code ? kGlyphCode : 0u) | (span.strikethrough ? kGlyphStrike : 0u) |
                 (span.link ? kGlyphLink : 0u) | (span.border ? kGlyphBorder : 0u);
    // A table row's borders keep its cells in their columns, each cell's
    // text in its own direction.
    a.separator = span.border != 0;
    if (span.heading_level >= 1 && span.heading_level <= 6)
        a.font_size = (1.5f - 0.06f * span.heading_level) * size;
    else
        a.font_size = size;
    a.line_height = kLineHeightFactor * size;
    return a;
}

TextLayout layout_line(const StyledText& styled, Wrap wrap, float width, const EditorStyle& style,
                       FontSystem& fonts) {
    // The engine needs a positive line height; a broken size must not end the program.
    const float size = style.font_size > 0 ? style.font_size : 1.0f;
    TextLayout layout = make_text_layout(size, kLineHeightFactor * size);
    set_size(layout, std::max(width, 0.0f), std::nullopt);
    set_wrap(layout, wrap);
    std::vector<TextPiece> pieces;
    pieces.reserve(styled.runs.size());
    const std::string_view display = styled.display;
    for (const StyleRun& run : styled.runs) {
        const uint64_t b = std::min<uint64_t>(run.start, display.size());
        const uint64_t e = std::clamp<uint64_t>(run.end, b, display.size());
        pieces.push_back({display.substr(b, e - b), span_attrs(run.style, size, style)});
    }
    set_rich_text(layout, pieces, span_attrs(SpanStyle{}, size, style));
    shape_layout(fonts, layout);
    return layout;
}

void clear_layout_cache(EditorView& view) {
    view.laid_out_in_frame.reset();
    view.lines.clear();
    view.previous.clear();
    view.recycled.clear();
}

void view_text_replaced(EditorView& view, const Rope& text) {
    clear_layout_cache(view);
    view.scroll_history.clear();
    const uint64_t top = std::min<uint64_t>(view.layout_start, text.len_chars());
    view.layout_start = text.line_to_char(text.char_to_line(top));
}

bool ends_with_line_break(std::string_view s) {
    if (s.empty()) return false;
    const char last = s.back();
    if (last == '\n' || last == '\r' || last == '\v' || last == '\f') return true;
    if (s.ends_with("\xC2\x85")) return true;                           // NEL
    return s.ends_with("\xE2\x80\xA8") || s.ends_with("\xE2\x80\xA9");  // LS, PS
}

bool segment_contains(const EditorView& view, size_t i, uint64_t p) {
    if (i >= view.lines.size()) return false;
    const LayoutLine& l = view.lines[i];
    const uint64_t end = l.first_char + l.styled.end_char;
    if (p < l.first_char || p > end) return false;
    if (p == end && i + 1 < view.lines.size() && view.lines[i + 1].first_char == p &&
        ends_with_line_break(l.source))
        return false;
    return true;
}

std::optional<size_t> segment_for_position(const EditorView& view, uint64_t p) {
    for (size_t i = 0; i < view.lines.size(); ++i)
        if (segment_contains(view, i, p)) return i;
    return std::nullopt;
}

}  // namespace tsry
