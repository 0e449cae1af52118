/*
 * Splits a pipe-table line into trimmed cells at its unescaped pipes, then either checks those
 * cells as a delimiter row or lays the row out for display. style_table_row calls split_table_row
 * and builds each column the same way: a border space for the pipe, the cell's Markdown-styled
 * text shifted into the row's display, then padding to the column width. It keeps a char_map and
 * merged style runs that point back to source characters. Lines without a pipe fall back to plain
 * Markdown styling.
 */
#include "core/styling/table_row.h"

#include <algorithm>

#include "base/display_cells.h"
#include "core/styling/markdown_style.h"
#include "core/styling/text_scan.h"

namespace tsry {

using styling_detail::count_chars;
using styling_detail::leading_space_bytes;
using styling_detail::trailing_space_bytes;

std::optional<TableRow> split_table_row(std::string_view line) {
    size_t len = line.size();
    while (len > 0 && (line[len - 1] == '\r' || line[len - 1] == '\n')) --len;
    // A line of nothing but CR/LF gives no row.
    if (len == 0) return std::nullopt;
    line = line.substr(0, len);

    std::vector<size_t> bars;
    // A pipe right after a backslash is escaped and does not split the line.
    for (size_t i = 0; i < len; ++i)
        if (line[i] == '|' && (i == 0 || line[i - 1] != '\\')) bars.push_back(i);
    if (bars.empty()) return std::nullopt;

    auto blank = [&](size_t s, size_t e) {
        return leading_space_bytes(line.substr(s, e - s)) == e - s;
    };
    TableRow row;
    row.len = len;
    // Segments: [seg_start(i), seg_end(i)) for i in 0..bars.size(), the pipe
    // before segment i being bars[i - 1].
    const size_t segments = bars.size() + 1;
    auto seg_start = [&](size_t i) { return i == 0 ? 0 : bars[i - 1] + 1; };
    auto seg_end = [&](size_t i) { return i < bars.size() ? bars[i] : len; };
    size_t first = 0;
    size_t last = segments;  // one past
    // Text before the first pipe or after the last is dropped when it is all blank. For "| a | b
    // |" (len 9), the pipes are 0, 4 and 8, the empty first and last segments go, trailing_pipe is
    // 8, and the cells are (2,3) and (6,7) with pipes 0 and 4.
    if (blank(seg_start(0), seg_end(0))) first = 1;
    if (blank(seg_start(segments - 1), seg_end(segments - 1))) {
        last = segments - 1;
        row.trailing_pipe = bars.back();
    }
    for (size_t i = first; i < last; ++i) {
        const size_t s = seg_start(i);
        const size_t e = seg_end(i);
        const std::string_view seg = line.substr(s, e - s);
        const size_t lead = leading_space_bytes(seg);
        const size_t cell_start = s + lead;
        // A blank inner segment trims to an empty cell at its end: lead reaches e while e minus
        // the trailing blanks falls back to s, so the max makes start equal end.
        const size_t cell_end = std::max(cell_start, e - trailing_space_bytes(seg));
        row.cells.push_back({cell_start, cell_end});
        // Only the first cell can lack a pipe before it, and only when the line does not begin
        // with one.
        row.pipes.push_back(i == 0 ? std::nullopt : std::optional<uint64_t>(bars[i - 1]));
    }
    return row;
}

bool is_table_delimiter(std::string_view line) {
    const std::optional<TableRow> row = split_table_row(line);
    if (!row || row->cells.empty()) return false;
    for (const auto& [s, e] : row->cells) {
        const std::string_view cell = line.substr(s, e - s);
        // Each cell needs at least one '-' and nothing but '-' and ':'. A lone "|" gives no cells,
        // so it is not a delimiter.
        if (cell.empty() || cell.find('-') == std::string_view::npos) return false;
        if (cell.find_first_not_of("-:") != std::string_view::npos) return false;
    }
    return true;
}

StyledText style_table_row(std::string_view text, uint64_t start_char, uint8_t row_kind,
                           const std::vector<uint64_t>& widths) {
    const std::optional<TableRow> row = split_table_row(text);
    if (!row) return style_markdown_text(text, start_char, {.table = true});

    StyledText out;
    out.start_char = start_char;
    out.end_char = start_char + count_chars(text);
    out.block_quote = false;
    out.table_row = row_kind;

    SpanStyle border;
    border.table = 1;
    border.border = 1;
    SpanStyle cell_style;
    cell_style.table = 1;

    // Source index of a byte position. Positions arrive in increasing order,
    // except for a missing pipe (0), so count from the last one when possible.
    size_t memo_pos = 0;
    uint64_t memo_chars = 0;
    auto src = [&](uint64_t p) -> uint64_t {
        if (p < memo_pos) {
            memo_pos = 0;
            memo_chars = 0;
        }
        memo_chars += count_chars(text.substr(memo_pos, p - memo_pos));
        memo_pos = p;
        return start_char + memo_chars;
    };

    const size_t columns = std::max(widths.size(), row->cells.size());
    // Columns past the row's own cells are drawn empty, placed at the trailing pipe or the line
    // end.
    const uint64_t end_pos = row->trailing_pipe ? *row->trailing_pipe : row->len;
    for (size_t i = 0; i < columns; ++i) {
        const bool has_cell = i < row->cells.size();
        const auto [cs, ce] =
            has_cell ? row->cells[i] : std::pair<uint64_t, uint64_t>{end_pos, end_pos};
        const uint64_t pipe = has_cell ? row->pipes[i].value_or(0) : end_pos;
        push_styled(out, " ", border, src(pipe));
        push_styled(out, " ", cell_style);

        uint64_t shown_cells = 0;
        const uint64_t cell_src = src(cs);
        // A delimiter row shows no cell text, only padding, so shown_cells stays 0.
        if (row_kind != kTableDelimiterRow) {
            const StyledText cell = style_markdown_text(text.substr(cs, ce - cs), cell_src);
            const uint64_t shift = out.display.size();
            out.display.append(cell.display);
            // Every char_map entry of the cell but its last is copied; the row adds its own
            // closing entry at the end.
            for (size_t m = 0; m + 1 < cell.char_map.size(); ++m)
                out.char_map.push_back(
                    {cell.char_map[m].display_byte + shift, cell.char_map[m].source_char});
            for (const StyleRun& r : cell.runs) {
                SpanStyle st = r.style;
                st.table = 1;
                if (row_kind == kTableHeaderRow) st.bold = 1;
                // Merge with a touching run of equal style so runs stay maximal.
                if (!out.runs.empty() && out.runs.back().style == st &&
                    out.runs.back().end == r.start + shift) {
                    out.runs.back().end = r.end + shift;
                } else {
                    out.runs.push_back({r.start + shift, r.end + shift, st});
                }
            }
            shown_cells = display_cells(cell.display);
        }
        const uint64_t width = i < widths.size() ? widths[i] : 0;
        // One space always follows the text. Width 5 with 3 cells shown pads 3; width 0 pads 1.
        const uint64_t pad = (width > shown_cells ? width - shown_cells : 0) + 1;
        push_styled(out, std::string(pad, ' '), cell_style, src(ce));
    }
    push_styled(out, " ", border, src(end_pos));
    // The CR/LF that split_table_row cut off is kept in the display, one byte at a time.
    for (size_t k = row->len; k < text.size(); ++k)
        push_styled(out, text.substr(k, 1), cell_style, src(k));
    // The closing entry maps the display's end to the row's end_char.
    out.char_map.push_back({out.display.size(), out.end_char});
    return out;
}

}  // namespace tsry
