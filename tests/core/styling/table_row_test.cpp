// label: markdown_style
#include "core/styling/table_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style_describe.h"

namespace tsry {
namespace {

using test::describe_map;
using test::describe_runs;
using test::expect_invariants;

using Cells = std::vector<std::pair<uint64_t, uint64_t>>;
using Pipes = std::vector<std::optional<uint64_t>>;

TEST(SplitTableRow, CutsAtUnescapedPipes) {
    struct Case {
        std::string line;
        std::optional<TableRow> row;
    };
    const std::vector<Case> cases = {
        {"| a | bb |", TableRow{9, Cells{{2, 3}, {6, 8}}, Pipes{0, 4}, 10}},
        {"| a | bb |\r\n", TableRow{9, Cells{{2, 3}, {6, 8}}, Pipes{0, 4}, 10}},
        {"a | b", TableRow{std::nullopt, Cells{{0, 1}, {4, 5}}, Pipes{std::nullopt, 2}, 5}},
        {"| x \\| y |", TableRow{9, Cells{{2, 8}}, Pipes{0}, 10}},
        {"|", TableRow{0, Cells{}, Pipes{}, 1}},
        // A blank inner cell is the empty range at the end of its segment.
        {"|a|  |b|", TableRow{7, Cells{{1, 2}, {5, 5}, {6, 7}}, Pipes{0, 2, 5}, 8}},
        // Trailing whitespace after the last pipe is blank too; U+3000 is White_Space.
        {"a|\u3000", TableRow{1, Cells{{0, 1}}, Pipes{std::nullopt}, 5}},
        {"\\|x|", TableRow{3, Cells{{0, 3}}, Pipes{std::nullopt}, 4}},
        {"a \\| b", std::nullopt},
        {"no pipes", std::nullopt},
        {"", std::nullopt},
        {"\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(split_table_row(c.line), c.row) << c.line;
}

// Every cell must hold dashes, with optional colons at its ends, and the row needs a pipe. A bare
// colon, a blank cell or dashes split by a space fail.
TEST(IsTableDelimiter, RecognisesDashRows) {
    struct Case {
        std::string line;
        bool delimiter;
    };
    const std::vector<Case> cases = {
        {"|:--|--:|", true},  {"| --- | :---: |\n", true},
        {"--- | ---", true},  {"|-|", true},
        {"| - | x |", false}, {"|  |", false},
        {"| : |", false},     {"|", false},
        {"---", false},       {"| -- - |", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_table_delimiter(c.line), c.delimiter) << c.line;
}

// Each pipe becomes a one-space border and each cell takes its width plus two. For {3,3}: 1 + 5 +
// 1 + 5 + 1 = 13 bytes before the break. A missing cell is all padding (width 2 gives 4 spaces).
// Cells with no width, or past the list, use their own display width.
TEST(StyleTableRow, PadsCellsToColumnWidths) {
    struct Case {
        const char* name;
        std::string text;
        uint8_t kind;
        std::vector<uint64_t> widths;
        std::string display;
        std::string runs;
    };
    const std::vector<Case> cases = {
        {"body",
         "| a | bb |\n",
         kTableBodyRow,
         {3, 3},
         "  a     bb   \n",
         " {tB}| a   {t}| {tB}| bb  {t}| {tB}|\n{t}"},
        {"header",
         "| a | bb |\n",
         kTableHeaderRow,
         {3, 3},
         "  a     bb   \n",
         " {tB}| {t}|a{bt}|   {t}| {tB}| {t}|bb{bt}|  {t}| {tB}|\n{t}"},
        {"delimiter",
         "|---|:--|\n",
         kTableDelimiterRow,
         {3, 3},
         "             \n",
         " {tB}|     {t}| {tB}|     {t}| {tB}|\n{t}"},
        {"fewer_cells",
         "| a |",
         kTableBodyRowAlt,
         {1, 2},
         "  a       ",
         " {tB}| a {t}| {tB}|    {t}| {tB}"},
        {"more_cells",
         "a | b | c",
         kTableBodyRow,
         {1},
         "  a   b   c  ",
         " {tB}| a {t}| {tB}| b {t}| {tB}| c {t}| {tB}"},
        {"cell_markdown",
         "| **b** | `c` |",
         kTableBodyRow,
         {},
         "  b   c  ",
         " {tB}| {t}|b{bt}| {t}| {tB}| {t}|c{ct}| {t}| {tB}"},
        {"escaped_pipe_in_cell",
         "| x \\| y |",
         kTableBodyRow,
         {},
         "  x | y  ",
         " {tB}| x | y {t}| {tB}"},
        {"crlf", "|a|\r\n", kTableBodyRow, {2}, "  a   \r\n", " {tB}| a  {t}| {tB}|\r\n{t}"},
        {"no_cells", "|", kTableBodyRow, {}, " ", " {tB}"},
        // Widths count display cells: an ideograph or an emoji takes two, a
        // combining mark none.
        {"wide_chars", "| \u65e5 |", kTableBodyRow, {3}, "  \u65e5   ", " {tB}| \u65e5  {t}| {tB}"},
        {"emoji_and_combining_mark",
         "| Basil 🌿 | e\u0301 |",
         kTableBodyRow,
         {8, 3},
         "  Basil 🌿   e\u0301    ",
         " {tB}| Basil 🌿 {t}| {tB}| e\u0301   {t}| {tB}"},
    };
    // Each row records its kind in table_row and never carries task boxes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StyledText st = style_table_row(c.text, 0, c.kind, c.widths);
        EXPECT_EQ(st.display, c.display);
        EXPECT_EQ(describe_runs(st), c.runs);
        EXPECT_EQ(st.table_row, c.kind);
        EXPECT_TRUE(st.task_boxes.empty());
        expect_invariants(st);
    }
}

TEST(StyleTableRow, MapsBordersPadsAndCellText) {
    // Border at the pipe, cell text at its own characters, pad at the cell's
    // end, closing border at the trailing pipe, then the line break.
    const StyledText st = style_table_row("| a | bb |\n", 20, kTableBodyRow, {3, 3});
    // Pairs are display byte > source position, offset by start_char 20. Display 3 > 23 is the pad
    // at a's end, 6 > 24 is the second pipe, 10 > 28 is bb's pad, 12 > 29 is the closing pipe, 13
    // > 30 is the break and 14 > 31 is the end.
    EXPECT_EQ(describe_map(st), "0>20 2>22 3>23 6>24 8>26 9>27 10>28 12>29 13>30 14>31");
    EXPECT_EQ(st.start_char, 20u);
    EXPECT_EQ(st.end_char, 31u);

    // A first cell without a pipe maps its border to the row's start; missing
    // cells sit at the end of the row.
    const StyledText open = style_table_row("\u00e9 | b", 0, kTableBodyRow, {1, 1, 1});
    EXPECT_EQ(open.display, "  \u00e9   b      ");
    // é is two display bytes but one source step, so the pad after it maps to 1 and the pipe to 2.
    // The missing third cell's borders and pads all map to 5, the row's end.
    EXPECT_EQ(describe_map(open), "0>0 2>0 4>1 5>2 7>4 8>5 9>5 11>5 13>5 14>5");
}

TEST(StyleTableRow, LineWithoutUnescapedPipeIsStyledAsCode) {
    // With no unescaped pipe the line is not a row: the display keeps the source unchanged,
    // including the markers, as one run, and table_row is reset to kNotTableRow.
    const StyledText st = style_table_row("a \\| **b**\n", 3, kTableBodyRow, {4});
    EXPECT_EQ(st.display, "a \\| **b**\n");
    EXPECT_EQ(describe_runs(st), "a \\| **b**\n{c}");
    EXPECT_EQ(st.table_row, kNotTableRow);
    EXPECT_EQ(st.start_char, 3u);

    // With no pipe at all, the markdown is styled normally and the emphasis markers are hidden,
    // even when a header kind is requested.
    const StyledText plain = style_table_row("**plain**", 0, kTableHeaderRow, {});
    EXPECT_EQ(describe_runs(plain), "plain{b}");
    EXPECT_EQ(plain.table_row, kNotTableRow);
}

}  // namespace
}  // namespace tsry
