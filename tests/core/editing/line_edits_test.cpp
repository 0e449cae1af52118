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

struct ShiftCase {
    bool outdent;
    const char* line;
    const char* shifted;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << (c.outdent ? "outdent " : "indent ") << test::printable(c.line);
}

class ShiftLineTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftLineTest, ShiftsOneLine) {
    EXPECT_EQ(shift_line(GetParam().outdent, GetParam().line), GetParam().shifted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftLineTest,
    ::testing::Values(ShiftCase{false, "foo\n", "    foo\n"}, ShiftCase{false, "", "    "},
                      ShiftCase{true, "\tfoo", "foo"}, ShiftCase{true, "\t\tfoo", "\tfoo"},
                      ShiftCase{true, "      foo", "  foo"},  // at most four spaces
                      ShiftCase{true, "  foo", "foo"}, ShiftCase{true, " \tfoo", "\tfoo"},
                      ShiftCase{true, "foo", "foo"}, ShiftCase{true, "\n", "\n"}));

struct IndentCase {
    const char* before;  // marked buffer
    bool outdent;
    const char* after;  // marked buffer
};

void PrintTo(const IndentCase& c, std::ostream* os) {
    *os << (c.outdent ? "outdent " : "indent ") << test::printable(c.before);
}

class IndentLinesTest : public ::testing::TestWithParam<IndentCase> {};

TEST_P(IndentLinesTest, ShiftsLinesAsOneStep) {
    TextBuffer buf = buffer_from(GetParam().before);
    indent_lines(buf, GetParam().outdent);
    EXPECT_EQ(marked(buf), GetParam().after);
    EXPECT_EQ(buf.undo_stack.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    CaretLine, IndentLinesTest,
    ::testing::Values(IndentCase{"a\n|b\nc", false, "a\n    |b\nc"},
                      IndentCase{"ab|", false, "    ab|"}, IndentCase{"|", false, "    |"},
                      IndentCase{"\tfoo|", true, "foo|"},  // only the tab
                      IndentCase{"\t\tx|", true, "\tx|"},
                      IndentCase{"      fo|o", true, "  fo|o"},  // four of six spaces
                      IndentCase{"  |  foo", true, "|foo"},      // caret not before the line
                      IndentCase{"x\n  |  foo", true, "x\n|foo"},
                      IndentCase{"foo|", true, "foo|"}));  // nothing to remove: still a step

INSTANTIATE_TEST_SUITE_P(Selection, IndentLinesTest,
                         ::testing::Values(IndentCase{"a\n^b\n\nd|\ne", false,
                                                      "a\n^    b\n    \n    d\n|e"},
                                           IndentCase{"^a\nb|", false, "^    a\n    b|"},
                                           IndentCase{"|a\nb^", false, "^    a\n    b|"},
                                           IndentCase{"^    a\n\tb\nc|", true, "^a\nb\nc|"},
                                           IndentCase{"^a\r\nb|", false, "^    a\r\n    b|"},
                                           IndentCase{"^a\u2028b|", false, "^    a\u2028    b|"}));

// A selection that ends at a line start leaves that line alone; otherwise the
// selection Tab leaves behind would reach one line further on every press.
INSTANTIATE_TEST_SUITE_P(BlockEnd, IndentLinesTest,
                         ::testing::Values(IndentCase{"^a\nb\n|c", false, "^    a\n    b\n|c"},
                                           IndentCase{"|a\nb\n^c", false, "^    a\n    b\n|c"},
                                           IndentCase{"^  a\n  b\n|  c", true, "^a\nb\n|  c"}));

// Lines end at every break of the rope (CR alone too), and the block's final
// break is not followed by an empty line to shift: the next line stays put.
INSTANTIATE_TEST_SUITE_P(Splitting, IndentLinesTest,
                         ::testing::Values(IndentCase{"^a\rb|\rc", false, "^    a\r    b\r|c"},
                                           IndentCase{"^a\nb|\nc", false, "^    a\n    b\n|c"},
                                           IndentCase{"^a\x0b\x0c"
                                                      "b|\n",
                                                      false, "^    a\x0b    \x0c    b\n|"}));

TEST(IndentLinesTest, RepeatedTabAndShiftTabKeepTheSameBlock) {
    TextBuffer buf = buffer_from("^a\nb|\nc");
    indent_lines(buf, false);
    indent_lines(buf, false);
    EXPECT_EQ(marked(buf), "^        a\n        b\n|c");
    indent_lines(buf, true);
    indent_lines(buf, true);
    EXPECT_EQ(marked(buf), "^a\nb\n|c");
    EXPECT_EQ(buf.undo_stack.size(), 4u);
}

struct PrefixCase {
    const char* before;  // marked buffer
    const char* prefix;
    bool heading;
    const char* after;  // marked buffer
};

void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << c.prefix << " on " << test::printable(c.before);
}

class ToggleLinePrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(ToggleLinePrefixTest, TogglesPrefixes) {
    const PrefixCase& c = GetParam();
    TextBuffer buf = buffer_from(c.before);
    toggle_line_prefix(buf, c.prefix, c.heading);
    EXPECT_EQ(marked(buf), c.after);
    EXPECT_EQ(buf.undo_stack.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CaretLine, ToggleLinePrefixTest,
                         ::testing::Values(PrefixCase{"- a|", "- ", false, "|a"},
                                           PrefixCase{"a|", "- ", false, "- |a"},
                                           PrefixCase{"x\n1. a|", "1. ", false, "x\n|a"},
                                           PrefixCase{"x\nb|", "1. ", false, "x\n1. |b"},
                                           PrefixCase{"#### x|", "## ", true, "## |x"},
                                           PrefixCase{"##x|", "## ", true, "## |x"},
                                           PrefixCase{"## title|", "### ", true, "### |title"},
                                           PrefixCase{"plain|", "# ", true, "# |plain"}));

INSTANTIATE_TEST_SUITE_P(
    Selection, ToggleLinePrefixTest,
    ::testing::Values(PrefixCase{"^- a\nb|", "- ", false, "a\n- b|"},  // each line by itself
                      PrefixCase{"a\n^b\n\nc|", "- ", false, "a\n- b\n- \n- c|"},
                      PrefixCase{"^#### x|", "## ", true, "## x|"},
                      PrefixCase{"^#  a\nb|", "# ", true, "# a\n# b|"},
                      PrefixCase{"^a\nb|\nc", "- ", false, "- a\n- b\n|c"},  // next line untouched
                      PrefixCase{"^a\nb\n|c", "- ", false, "- a\n- b\n|c"},
                      PrefixCase{"^a\rb|", "- ", false, "- a\r- b|"}));

}  // namespace
}  // namespace tsry
