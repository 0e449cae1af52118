// Table blocks: the run of pipe-table candidate lines around a line, its
// delimiter row and the column widths a grid of it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/editor/editor_view.h"

namespace tsry {

// How one line is to be laid out as a table row.
struct TableContext {
    uint8_t row_kind = 0;          // 0 header, 1 delimiter, 2 body row, 3 last row
    std::vector<uint64_t> widths;  // column widths in display cells
    uint64_t grid_cells = 0;       // display cells of the block's widest grid row
};

// The table context of line, finding (or reusing) view.table_block; none when
// the line is no table row (or lies above its block's header row).
std::optional<TableContext> table_context(EditorView& view, const TextBuffer& text,
                                          const MarkdownIndex& index, uint64_t line);

}  // namespace tsry
