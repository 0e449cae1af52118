// Table block search: at most 300 lines up and down from the asking line,
// once per text revision while the asking lines stay inside the block.
#include "ui/editor/table_block.h"

#include <algorithm>
#include <string>

#include "base/display_cells.h"
#include "core/styling/markdown_style.h"
#include "core/styling/table_candidate.h"
#include "core/styling/table_row.h"

namespace tsry {
namespace {

constexpr uint64_t kSearchLines = 300;
constexpr uint64_t kMinWidth = 3;

// Widens widths so each column is at least as wide as this row's cell, counted in display cells of
// the cell's Markdown-styled display text rather than its source; a row that split_table_row
// rejects adds nothing, and a row with more cells than seen so far adds columns starting at 0.
void count_row(std::string_view row, std::vector<uint64_t>& widths) {
    std::optional<TableRow> split = split_table_row(row);
    if (!split) return;
    if (widths.size() < split->cells.size()) widths.resize(split->cells.size(), 0);
    for (size_t i = 0; i < split->cells.size(); ++i) {
        auto [b, e] = split->cells[i];
        StyledText cell = style_markdown_text(row.substr(b, e - b), 0);
        widths[i] = std::max(widths[i], display_cells(cell.display));
    }
}

void find_block(TableBlock& block, const TextBuffer& text, const MarkdownIndex& index,
                uint64_t line) {
    const Rope& rope = text.text;
    // Both searches stop at the first non-candidate line or at 300 lines away, so first can reach
    // line − 300 and end can reach line + 301, and a block spans at most 601 lines.
    uint64_t first = line;
    while (first > 0 && line - (first - 1) <= kSearchLines &&
           table_candidate_line(rope, index, first - 1))
        --first;
    // The candidate test below is the same as "exists, at most 512 characters,
    // outside a fence and holding a pipe".
    uint64_t end = line + 1;
    while (end - line <= kSearchLines && table_candidate_line(rope, index, end)) ++end;

    std::vector<std::string> rows;
    rows.reserve(end - first);
    for (uint64_t l = first; l < end; ++l)
        rows.push_back(table_candidate_line(rope, index, l).value_or(std::string()));

    // The range and revision are stored before the table test, so a block without a usable
    // delimiter row still records NoTable, and table_context reuses that result for every line of
    // the range until the revision changes.
    block.first_line = first;
    block.end_line = end;
    block.revision = text.revision;
    block.widths = NoTable{};
    size_t delim = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
        if (is_table_delimiter(rows[i])) {
            delim = i;
            break;
        }
    // Only the first delimiter row of the block counts, and it needs a header row above it inside
    // the block; otherwise the block stays NoTable.
    if (delim == rows.size() || delim == 0) return;
    block.delimiter_line = first + delim;
    block.header_line = block.delimiter_line - 1;
    std::vector<uint64_t> widths;
    count_row(rows[delim - 1], widths);
    for (size_t i = delim + 1; i < rows.size(); ++i) count_row(rows[i], widths);
    for (uint64_t& w : widths) w = std::max(w, kMinWidth);
    // Every grid row shows all columns; the delimiter row, which the widths
    // do not count, may show more.
    uint64_t columns = widths.size();
    if (std::optional<TableRow> delimiter = split_table_row(rows[delim]))
        columns = std::max<uint64_t>(columns, delimiter->cells.size());
    // Worked example: widths {5, 3} and a delimiter row of three cells give 3 columns and
    // grid_cells 1 + 9 + 8 = 18.
    block.grid_cells = 1 + 3 * columns;
    for (uint64_t w : widths) block.grid_cells += w;
    block.widths = std::move(widths);
}

}  // namespace

std::optional<TableContext> table_context(EditorView& view, const TextBuffer& text,
                                          const MarkdownIndex& index, uint64_t line) {
    TableBlock& block = view.table_block;
    // WidthsNotComputed forces a search even when the revision is 0; a line outside the stored
    // range or a newer revision also searches again.
    const bool reusable = !std::holds_alternative<WidthsNotComputed>(block.widths) &&
                          block.revision == text.revision && block.first_line <= line &&
                          line < block.end_line;
    if (!reusable) {
        // A non-candidate line returns before find_block, so the stored block stays in place for
        // the lines that belong to it.
        if (!table_candidate_line(text.text, index, line)) return std::nullopt;
        find_block(block, text, index, line);
    }
    const auto* widths = std::get_if<std::vector<uint64_t>>(&block.widths);
    // Lines of the block above the header row get no context. The delimiter test comes before the
    // last-line test, so a delimiter row on the block's last line stays kind 1.
    if (!widths || line < block.header_line) return std::nullopt;
    TableContext ctx;
    ctx.widths = *widths;
    ctx.grid_cells = block.grid_cells;
    if (line == block.header_line)
        ctx.row_kind = 0;
    else if (line == block.delimiter_line)
        ctx.row_kind = 1;
    else if (line + 1 == block.end_line)
        ctx.row_kind = 3;
    else
        ctx.row_kind = 2;
    return ctx;
}

}  // namespace tsry
