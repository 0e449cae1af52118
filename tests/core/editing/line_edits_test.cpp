// label: markdown_edit
// Indent, outdent and line prefixes.
#include "core/editing/line_edits.h"

#include <gtest/gtest.h>

#include <string>

#include "support/buffer_notation.h"

namespace tsry {
namespace {

using test::buffer_from;
using test::marked;

// These short aliases keep each case in the tables below on one line.
constexpr Shift kIn = Shift::Indent;
constexpr Shift kOut = Shift::Outdent;
constexpr LinePrefix kList = LinePrefix::List;
constexpr LinePrefix kHeading = LinePrefix::Heading;

struct ShiftCase {
    Shift shift;
    const char* line;
    const char* shifted;
};

// gtest finds this PrintTo in the parameter's namespace and uses it to label a failing case.
void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << (c.shift == kOut ? "outdent " : "indent ") << test::printable(c.line);
}

class ShiftLineTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftLineTest, ShiftsOneLine) {
    EXPECT_EQ(shift_line(GetParam().shift, GetParam().line), GetParam().shifted);
}

// Indent always puts four spaces in front, even on an empty line. Outdent removes either one
// leading tab or up to four leading spaces. It stops at the first tab after a space, so " \tfoo"
// loses only the space. A line with no leading white space comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftLineTest,
    ::testing::Values(ShiftCase{kIn, "foo\n", "    foo\n"}, ShiftCase{kIn, "", "    "},
                      ShiftCase{kOut, "\tfoo", "foo"}, ShiftCase{kOut, "\t\tfoo", "\tfoo"},
                      ShiftCase{kOut, "      foo", "  foo"},  // at most four spaces
                      ShiftCase{kOut, "  foo", "foo"}, ShiftCase{kOut, " \tfoo", "\tfoo"},
                      ShiftCase{kOut, "foo", "foo"}, ShiftCase{kOut, "\n", "\n"}));

// In the marked notation, | is the caret and ^ is the selection's anchor.
struct IndentCase {
    const char* before;  // marked buffer
    Shift shift;
    const char* after;  // marked buffer
};

void PrintTo(const IndentCase& c, std::ostream* os) {
    *os << (c.shift == kOut ? "outdent " : "indent ") << test::printable(c.before);
}

class IndentLinesTest : public ::testing::TestWithParam<IndentCase> {};

// Each call must add exactly one undo record, even one that changes nothing.
TEST_P(IndentLinesTest, ShiftsLinesAsOneStep) {
    TextBuffer buf = buffer_from(GetParam().before);
    indent_lines(buf, GetParam().shift);
    EXPECT_EQ(marked(buf), GetParam().after);
    EXPECT_EQ(buf.undo_stack.size(), 1u);
}

// With no selection, only the caret's line moves, and the caret moves with its text. If outdent
// removes white space on both sides of the caret, the caret lands where that white space began.
INSTANTIATE_TEST_SUITE_P(
    CaretLine, IndentLinesTest,
    ::testing::Values(IndentCase{"a\n|b\nc", kIn, "a\n    |b\nc"},
                      IndentCase{"ab|", kIn, "    ab|"}, IndentCase{"|", kIn, "    |"},
                      IndentCase{"\tfoo|", kOut, "foo|"},  // only the tab
                      IndentCase{"\t\tx|", kOut, "\tx|"},
                      IndentCase{"      fo|o", kOut, "  fo|o"},  // four of six spaces
                      IndentCase{"  |  foo", kOut, "|foo"},      // caret not before the line
                      IndentCase{"x\n  |  foo", kOut, "x\n|foo"},
                      IndentCase{"foo|", kOut, "foo|"}));  // nothing to remove: still a step

// Every line the selection touches is shifted, empty ones included, and CR LF or U+2028 ends a
// line too. Afterwards the anchor is at the block's first line start and the caret after its last
// line break, or at the buffer's end. This holds whichever way round anchor and caret were given.
INSTANTIATE_TEST_SUITE_P(Selection, IndentLinesTest,
                         ::testing::Values(IndentCase{"a\n^b\n\nd|\ne", kIn,
                                                      "a\n^    b\n    \n    d\n|e"},
                                           IndentCase{"^a\nb|", kIn, "^    a\n    b|"},
                                           IndentCase{"|a\nb^", kIn, "^    a\n    b|"},
                                           IndentCase{"^    a\n\tb\nc|", kOut, "^a\nb\nc|"},
                                           IndentCase{"^a\r\nb|", kIn, "^    a\r\n    b|"},
                                           IndentCase{"^a\u2028b|", kIn, "^    a\u2028    b|"}));

// A selection that ends at a line start leaves that line alone; otherwise the
// selection Tab leaves behind would reach one line further on every press.
INSTANTIATE_TEST_SUITE_P(BlockEnd, IndentLinesTest,
                         ::testing::Values(IndentCase{"^a\nb\n|c", kIn, "^    a\n    b\n|c"},
                                           IndentCase{"|a\nb\n^c", kIn, "^    a\n    b\n|c"},
                                           IndentCase{"^  a\n  b\n|  c", kOut, "^a\nb\n|  c"}));

// Lines end at every break of the rope (CR alone too), and the block's final
// break is not followed by an empty line to shift: the next line stays put.
INSTANTIATE_TEST_SUITE_P(Splitting, IndentLinesTest,
                         ::testing::Values(IndentCase{"^a\rb|\rc", kIn, "^    a\r    b\r|c"},
                                           IndentCase{"^a\nb|\nc", kIn, "^    a\n    b\n|c"},
                                           IndentCase{"^a\x0b\x0c"
                                                      "b|\n",
                                                      kIn, "^    a\x0b    \x0c    b\n|"}));

// The selection left by the first Tab ends at the start of "c". So the second Tab shifts only a
// and b again, giving eight spaces, and two outdents take them back off. Four calls make four undo
// records.
TEST(IndentLinesTest, RepeatedTabAndShiftTabKeepTheSameBlock) {
    TextBuffer buf = buffer_from("^a\nb|\nc");
    indent_lines(buf, kIn);
    indent_lines(buf, kIn);
    EXPECT_EQ(marked(buf), "^        a\n        b\n|c");
    indent_lines(buf, kOut);
    indent_lines(buf, kOut);
    EXPECT_EQ(marked(buf), "^a\nb\n|c");
    EXPECT_EQ(buf.undo_stack.size(), 4u);
}

struct PrefixCase {
    const char* before;  // marked buffer
    const char* prefix;
    LinePrefix mode;
    const char* after;  // marked buffer
};

void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << c.prefix << " on " << test::printable(c.before);
}

class ToggleLinePrefixTest : public ::testing::TestWithParam<PrefixCase> {};

// Toggling counts as one undo step, whether a prefix is added, removed or replaced.
TEST_P(ToggleLinePrefixTest, TogglesPrefixes) {
    const PrefixCase& c = GetParam();
    TextBuffer buf = buffer_from(c.before);
    toggle_line_prefix(buf, c.prefix, c.mode);
    EXPECT_EQ(marked(buf), c.after);
    EXPECT_EQ(buf.undo_stack.size(), 1u);
}

// In list mode, a line that already starts with the prefix loses it; otherwise the prefix is
// added, and the caret ends up after it. In heading mode, any run of leading #, with or without a
// following space, is replaced by the requested level. So "## title" with "### " becomes "###
// title" instead of being cleared.
INSTANTIATE_TEST_SUITE_P(CaretLine, ToggleLinePrefixTest,
                         ::testing::Values(PrefixCase{"- a|", "- ", kList, "|a"},
                                           PrefixCase{"a|", "- ", kList, "- |a"},
                                           PrefixCase{"x\n1. a|", "1. ", kList, "x\n|a"},
                                           PrefixCase{"x\nb|", "1. ", kList, "x\n1. |b"},
                                           PrefixCase{"#### x|", "## ", kHeading, "## |x"},
                                           PrefixCase{"##x|", "## ", kHeading, "## |x"},
                                           PrefixCase{"## title|", "### ", kHeading, "### |title"},
                                           PrefixCase{"plain|", "# ", kHeading, "# |plain"}));

// Each line is decided on its own, so one line can lose its marker while another gains it. Empty
// lines get the prefix too, and extra spaces after a heading's # are dropped. The selection
// collapses to a caret at the end of the block.
INSTANTIATE_TEST_SUITE_P(
    Selection, ToggleLinePrefixTest,
    ::testing::Values(PrefixCase{"^- a\nb|", "- ", kList, "a\n- b|"},  // each line by itself
                      PrefixCase{"a\n^b\n\nc|", "- ", kList, "a\n- b\n- \n- c|"},
                      PrefixCase{"^#### x|", "## ", kHeading, "## x|"},
                      PrefixCase{"^#  a\nb|", "# ", kHeading, "# a\n# b|"},
                      PrefixCase{"^a\nb|\nc", "- ", kList, "- a\n- b\n|c"},  // next line untouched
                      PrefixCase{"^a\nb\n|c", "- ", kList, "- a\n- b\n|c"},
                      PrefixCase{"^a\rb|", "- ", kList, "- a\r- b|"}));

}  // namespace
}  // namespace tsry
