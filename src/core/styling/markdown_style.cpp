/*
 * Turns Markdown source into display text one line at a time. Each line gets a per-byte style and
 * a per-byte content flag, filled from parser events, the list prefix, the fence state or table
 * mode. emit_line then copies the bytes, hiding or muting those not flagged as content, that is,
 * the markers. One source-character counter runs through all lines, so every shown character maps
 * back to its own source index.
 */
#include "core/styling/markdown_style.h"

#include <vector>

#include "core/styling/md4c_events.h"
#include "core/styling/text_scan.h"

namespace tsry {
namespace {

using styling_detail::char_len_at;
using styling_detail::decode_at;
using styling_detail::leading_space_bytes;

struct TaskRange {
    size_t start;
    size_t end;
    bool checked;
};

// Scratch space reused from line to line.
struct LineState {
    std::vector<SpanStyle> style;  // per byte
    std::vector<uint8_t> content;  // per byte: 1 when shown even with markers hidden
    std::vector<TaskRange> tasks;
    std::vector<MdEvent> events;
};

bool is_fence_line(std::string_view line) {
    const std::string_view t = line.substr(leading_space_bytes(line));
    return t.size() >= 3 && (t.starts_with("```") || t.starts_with("~~~"));
}

// Clamps end to the line length so a range never writes past it; every marked byte becomes
// content.
void mark(LineState& ls, size_t start, size_t end, const SpanStyle& style) {
    end = std::min(end, ls.style.size());
    for (size_t k = start; k < end; ++k) {
        ls.style[k] = style;
        ls.content[k] = 1;
    }
}

void apply_events(std::string_view line, uint64_t line_start_char, LineState& ls, StyledText& out) {
    parse_md_events(line, ls.events);
    SpanStyle cur;  // the flags in force; code, table and border stay 0
    for (const MdEvent& e : ls.events) {
        switch (e.kind) {
            case MdEventKind::HeadingStart:
                cur.bold = 1;
                cur.heading_level = e.level;
                break;
            case MdEventKind::HeadingEnd:
                cur.bold = 0;
                cur.heading_level = 0;
                break;
            case MdEventKind::QuoteStart:
                out.block_quote = true;
                cur.muted = 1;
                break;
            case MdEventKind::QuoteEnd:
                cur.muted = 0;
                break;
            case MdEventKind::EmphasisStart:
                cur.italic = 1;
                break;
            case MdEventKind::EmphasisEnd:
                cur.italic = 0;
                break;
            case MdEventKind::StrongStart:
                cur.bold = 1;
                break;
            case MdEventKind::StrongEnd:
                cur.bold = 0;
                break;
            case MdEventKind::StrikeStart:
                cur.strikethrough = 1;
                break;
            case MdEventKind::StrikeEnd:
                cur.strikethrough = 0;
                break;
            case MdEventKind::LinkStart:
                cur.link = 1;
                break;
            case MdEventKind::LinkEnd:
                cur.link = 0;
                break;
            case MdEventKind::Text:
                mark(ls, e.start, e.end, cur);
                break;
            case MdEventKind::InlineCode: {
                // The range covers both backtick runs and only the bytes between them get code
                // style: for "``a``" n is 2 and only "a" is marked. A range shorter than two runs
                // marks nothing, so all of it counts as markers.
                size_t n = 0;
                while (e.start + n < e.end && line[e.start + n] == '`') ++n;
                if (e.end - e.start >= 2 * n) {
                    SpanStyle code = cur;
                    code.code = 1;
                    mark(ls, e.start + n, e.end - n, code);
                }
                break;
            }
            case MdEventKind::Break:
                for (size_t k = e.start; k < e.end && k < ls.content.size(); ++k) ls.content[k] = 1;
                break;
            case MdEventKind::ThematicBreak:
                // Events are applied before the line is emitted, so this is the display offset
                // where the line will begin.
                out.rule_offsets.push_back(out.display.size());
                break;
            case MdEventKind::TaskMarker: {
                ls.tasks.push_back({e.start, e.end, e.checked});
                // Source index of the character between the brackets: for "- [x] a" starting at
                // source 100 the marker begins at byte 2, so the box maps to 103.
                const uint64_t before = styling_detail::count_chars(line.substr(0, e.start));
                out.task_boxes.push_back({line_start_char + before + 1, e.checked});
                SpanStyle marker = cur;
                marker.muted = 1;
                mark(ls, e.start, e.end, marker);
                break;
            }
        }
    }
}

// Indentation and a bullet or "N. " marker are always shown.
void apply_list_prefix(std::string_view line, LineState& ls) {
    // For "  12. item" k becomes 2 + 4, so the indentation and "12. " are shown; a line with no
    // marker still shows its indentation.
    size_t k = leading_space_bytes(line);
    const std::string_view rest = line.substr(k);
    size_t marker = 0;
    if (rest.starts_with("- ") || rest.starts_with("* ") || rest.starts_with("+ ")) {
        marker = 2;
    } else {
        size_t d = 0;
        while (d < rest.size() && rest[d] >= '0' && rest[d] <= '9') ++d;
        if (d > 0 && rest.substr(d).starts_with(". ")) marker = d + 2;
    }
    k += marker;
    for (size_t i = 0; i < k; ++i) ls.content[i] = 1;
}

void emit_line(std::string_view line, bool shown, uint64_t& source, const LineState& ls,
               StyledText& out) {
    static constexpr SpanStyle kPlain{};
    for (size_t k = 0; k < line.size();) {
        const size_t len = char_len_at(line, k);
        const bool is_break = line[k] == '\r' || line[k] == '\n';
        bool show = true;
        if (!shown) {
            const TaskRange* task = nullptr;
            for (const TaskRange& t : ls.tasks)
                if (k >= t.start && k < t.end) task = &t;
            // With markers hidden, a task marker becomes a ballot box glyph and a space, mapped to
            // the source character between the brackets, and its own bytes are dropped.
            if (task) {
                if (k == task->start) {
                    out.char_map.push_back({out.display.size(), source + 1});
                    const uint64_t at = out.display.size();
                    out.display.append(task->checked ? "\u2611 " : "\u2610 ");
                    out.runs.push_back({at, out.display.size(), kPlain});
                }
                show = is_break;
            } else {
                show = ls.content[k] || is_break;
            }
        }
        if (show) {
            const uint64_t at = out.display.size();
            out.char_map.push_back({at, source});
            out.display.append(line.substr(k, len));
            SpanStyle style = ls.style[k];
            // With markers shown every byte appears, and only the bytes that are not content are
            // muted.
            if (shown && !ls.content[k]) style.muted = 1;
            if (!out.runs.empty() && out.runs.back().style == style && out.runs.back().end == at) {
                out.runs.back().end = out.display.size();
            } else {
                out.runs.push_back({at, out.display.size(), style});
            }
        }
        // The source index advances for hidden characters too, so the next shown character maps to
        // its true source index.
        ++source;
        k += len;
    }
}

}  // namespace

StyledText style_markdown_text(std::string_view text, uint64_t start_char,
                               const MarkdownStyleOptions& options) {
    const auto [cursor_in, cursor_line, show_markers, in_fence, table] = options;
    StyledText out;
    out.start_char = start_char;
    out.end_char = start_char + styling_detail::count_chars(text);
    out.block_quote = false;
    out.table_row = kNotTableRow;
    out.display.reserve(text.size() + 8);
    out.char_map.reserve(text.size() + 1);

    uint64_t source = start_char;
    bool fence = in_fence;
    LineState ls;
    size_t pos = 0;
    // Each line keeps its '\n', so its bytes, its break and the source count stay together; a last
    // line without one runs to the end of the text.
    for (uint64_t line_no = 0; pos < text.size(); ++line_no) {
        const size_t nl = text.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;

        const bool fence_line = is_fence_line(line);
        SpanStyle base;
        // Fence lines, and every line while inside a fence, get code style. A fence line's own
        // bytes never become content, so apart from its break it shows only when markers are
        // shown.
        base.code = (fence || fence_line) ? 1 : 0;
        ls.style.assign(line.size(), base);
        ls.content.assign(line.size(), 0);
        ls.tasks.clear();
        const bool shown = show_markers || (cursor_in && line_no == cursor_line);

        if (fence_line) {
            // The opening fence line turns the state on and the closing one turns it off, so code
            // style covers both fences and everything between.
            fence = !fence;
        } else if (fence) {
            ls.content.assign(line.size(), 1);
        } else {
            apply_events(line, source, ls, out);
            apply_list_prefix(line, ls);
            // Table mode runs after the events so it overrides their styles: a line holding '|' is
            // shown whole in code style.
            if (table && line.find('|') != std::string_view::npos) {
                SpanStyle code;
                code.code = 1;
                ls.style.assign(line.size(), code);
                ls.content.assign(line.size(), 1);
            }
        }
        emit_line(line, shown, source, ls, out);
    }
    // The closing entry maps the end of the display to end_char, so source_char_at past the last
    // shown byte lands at the end of the text.
    out.char_map.push_back({out.display.size(), out.end_char});
    return out;
}

}  // namespace tsry
