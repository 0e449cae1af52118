// Layout of the visible segments: cutting, styling context, reuse of recycled
// segments, measuring and the typewriter shift.
#include "ui/editor/editor_view.h"

#include <algorithm>

#include "core/styling/markdown_style.h"
#include "core/styling/table_row.h"
#include "render/text/font_system.h"
#include "ui/editor/editor_navigation.h"
#include "ui/editor/table_block.h"

namespace tsry {
namespace {

constexpr uint64_t kSegmentChars = 512;
constexpr size_t kRecycledMax = 128;
constexpr float kDelimiterRowHeight = 3.0f;

struct Cut {
    uint64_t line = 0;
    uint64_t line_start = 0;
    uint64_t next = 0;
    uint64_t end = 0;
};

Cut cut_segment(const Rope& rope, uint64_t start) {
    const uint64_t len = rope.len_chars();
    Cut c;
    c.line = rope.char_to_line(start);
    c.line_start = rope.line_to_char(c.line);
    c.next = c.line + 1 < rope.len_lines() ? rope.line_to_char(c.line + 1) : len;
    c.end = std::min(c.next, start + kSegmentChars);
    if (start < c.end && c.end < len && rope.char_at(c.end - 1) == U'\r' &&
        rope.char_at(c.end) == U'\n')
        ++c.end;
    return c;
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
};

bool same_context(const LayoutLine& l, const std::string& source, bool markers, bool fence,
                  const std::optional<TableContext>& table, float width, float font_size) {
    if (l.markers_visible != markers || l.in_fence != fence) return false;
    if (l.layout_width != width || l.font_size != font_size) return false;
    if (table.has_value() != l.table_widths.has_value()) return false;
    if (table && (l.table_row != table->row_kind || *l.table_widths != table->widths)) return false;
    return l.source == source;
}

void lay_out_segment(Pass& p) {
    const Rope& rope = p.text.text;
    const uint64_t len = rope.len_chars();
    const uint64_t start = p.start;
    const Cut cut = cut_segment(rope, start);
    std::string source = rope.slice_string(start, cut.end);

    const bool markers = cut.line == p.cursor_line || p.style.show_markers;
    bool fence = false;
    if (cut.line < p.index.lines.size() && p.index.lines[cut.line].in_fence())
        fence = true;
    else if (start != cut.line_start)
        fence = line_opens_with_fence(rope, p.index, cut.line, cut.line_start);

    std::optional<TableContext> table;
    if (start == cut.line_start && cut.end == cut.next && !markers && !fence)
        table = table_context(p.view, p.text, p.index, cut.line);

    const float font_size = p.style.font_size;
    LayoutLine seg;
    auto& recycled = p.view.recycled;
    auto found = std::find_if(recycled.begin(), recycled.end(), [&](const LayoutLine& l) {
        return same_context(l, source, markers, fence, table, p.width, font_size);
    });
    if (found != recycled.end()) {
        seg = std::move(*found);
        recycled.erase(found);
    } else {
        bool plain = true;
        if (table) {
            seg.styled = style_table_row(source, 0, table->row_kind, table->widths);
            seg.buffer = layout_line(seg.styled, Wrap::None, p.width, p.style, p.fonts);
            plain = layout_width(seg.buffer) > p.width;
        }
        if (plain) {
            seg.styled =
                style_markdown_text(source, 0, markers, 0, p.style.show_markers, fence, true);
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
    seg.source = std::move(source);
    seg.first_char = start;
    seg.y = p.y;
    if (table) {
        seg.table_row = table->row_kind;
        seg.table_widths = std::move(table->widths);
    } else {
        seg.table_row = 0;
        seg.table_widths.reset();
    }
    seg.layout_width = p.width;
    seg.font_size = font_size;
    seg.markers_visible = markers;
    seg.in_fence = fence;
    const float advance = seg.advance;
    p.view.lines.push_back(std::move(seg));

    if (cut.end == len) {
        p.done = true;
        return;
    }
    p.y += advance;
    p.start = cut.end;
}

void lay_out_until(Pass& p, float limit) {
    while (!p.done && p.y < limit) lay_out_segment(p);
}

// Pixels the typewriter setting moves every segment by; none when the caret is
// not laid out.
std::optional<float> typewriter_shift(const EditorView& view, uint64_t cursor) {
    std::optional<size_t> i = segment_for_position(view, cursor);
    if (!i) return std::nullopt;
    const LayoutLine& seg = view.lines[*i];
    std::optional<CaretPosition> pos =
        cursor_position(seg.buffer, char_to_visual_position(seg, cursor));
    if (!pos) return std::nullopt;
    return 0.5f * static_cast<float>(view.rect.h) - (pos->top + seg.y);
}

}  // namespace

void layout_visible_lines(EditorView& view, const TextBuffer& text, const MarkdownIndex& index,
                          const EditorStyle& style, FontSystem& fonts, const Rect& rect) {
    view.palette = style.palette;
    view.laid_out = true;
    view.rect = rect;
    for (LayoutLine& l : view.lines) view.recycled.push_back(std::move(l));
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
    if (limit > 0) lay_out_until(p, limit);

    if (style.typewriter && !view.lines.empty()) {
        if (std::optional<float> shift = typewriter_shift(view, cursor)) {
            // Moving the stack up uncovers the bottom of the view: fill it.
            if (*shift < 0) lay_out_until(p, limit - *shift);
            for (LayoutLine& l : view.lines) l.y += *shift;
        }
    }
    while (view.recycled.size() > kRecycledMax) view.recycled.pop_front();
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
    a.metadata = (span.code ? 1u : 0u) | (span.strikethrough ? 2u : 0u) | (span.link ? 4u : 0u) |
                 (span.border ? 8u : 0u);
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
    view.lines.clear();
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
