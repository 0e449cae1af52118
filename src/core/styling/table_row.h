// Pipe-table rows: splitting a line into cells, recognising the delimiter row
// and building the display of one row as an aligned grid, each pipe drawn as a
// border cell and each cell padded to its column's width.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/styling/styled_text.h"

namespace tsry {

// Row kinds passed to style_table_row and stored in StyledText::table_row.
inline constexpr uint8_t kTableHeaderRow = 0;
inline constexpr uint8_t kTableDelimiterRow = 1;
inline constexpr uint8_t kTableBodyRow = 2;
inline constexpr uint8_t kTableBodyRowAlt = 3;

// One line split at its unescaped pipes. Positions are byte offsets into the line.
struct TableRow {
    std::optional<uint64_t> trailing_pipe;             // last pipe, when only blanks follow it
    std::vector<std::pair<uint64_t, uint64_t>> cells;  // [start, end) trimmed of White_Space
    std::vector<std::optional<uint64_t>> pipes;        // per cell: the pipe before it
    uint64_t len = 0;                                  // line length without trailing CR/LF

    bool operator==(const TableRow&) const = default;
};

// Splits a line (may end with CR/LF); none when it has no unescaped pipe.
std::optional<TableRow> split_table_row(std::string_view line);

// True for a delimiter row such as "|:--|--:|".
bool is_table_delimiter(std::string_view line);

// Styles one table row. widths: display cells per column (base/display_cells.h),
// so that wide characters pad like the others.
StyledText style_table_row(std::string_view text, uint64_t start_char, uint8_t row_kind,
                           const std::vector<uint64_t>& widths);

}  // namespace tsry
