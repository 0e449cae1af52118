// label: markdown_style
#include "core/styling/markdown_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style_describe.h"

namespace tsry {
namespace {

using test::describe_map;
using test::describe_runs;
using test::expect_invariants;

using Opts = MarkdownStyleOptions;

// The three common option sets: markers hidden, markers shown on the caret's line only, and
// markers shown on every line.
constexpr Opts kHidden{};
constexpr Opts kCaret{.cursor_in = true};
constexpr Opts kShowAll{.show_markers = true};

// Keeps options before start, so most cases only pass the text.
StyledText style(std::string_view text, Opts o = {}, uint64_t start = 0) {
    return style_markdown_text(text, start, o);
}

// display is the rendered text, and runs is its describe_runs form, with "|" between runs and the
// flag letters in braces.
struct DisplayCase {
    const char* name;
    std::string text;
    Opts opts;
    std::string display;
    std::string runs;
};

// gtest uses this to label a failing parameter by its name instead of dumping every field.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayTable : public testing::TestWithParam<DisplayCase> {};

// No plain line may be marked as a table row. Runs may stay unmerged only when task boxes exist,
// since those runs are pushed without merging.
TEST_P(DisplayTable, DisplayAndRuns) {
    const DisplayCase& c = GetParam();
    const StyledText st = style(c.text, c.opts);
    EXPECT_EQ(st.display, c.display);
    EXPECT_EQ(describe_runs(st), c.runs);
    EXPECT_EQ(st.table_row, kNotTableRow);
    expect_invariants(st, !st.task_boxes.empty());
}

// Cases cover hidden and shown markers: a task box becomes ☐ or ☑ unless the caret is on its line.
// Bold ends without ending the heading (flags_not_a_stack), and CR or CRLF are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Lines, DisplayTable,
    testing::Values(
        DisplayCase{"heading_hidden", "# Title", kHidden, "Title", "Title{bh1}"},
        DisplayCase{"heading_caret", "# Title", kCaret, "# Title", "# {m}|Title{bh1}"},
        DisplayCase{"heading_level3", "### Three", kHidden, "Three", "Three{bh3}"},
        DisplayCase{"strong_hidden", "**a** b", kHidden, "a b", "a{b}| b{}"},
        DisplayCase{"strong_shown", "**a** b", kShowAll, "**a** b", "**{m}|a{b}|**{m}| b{}"},
        DisplayCase{"emphasis_and_strike", "*i* ~~s~~", kHidden, "i s", "i{i}| {}|s{s}"},
        DisplayCase{"code_single", "`x`", kHidden, "x", "x{c}"},
        DisplayCase{"code_double_with_tick", "``a`b``", kHidden, "a`b", "a`b{c}"},
        DisplayCase{"code_keeps_padding", "`` a`b ``", kHidden, " a`b ", " a`b {c}"},
        DisplayCase{"code_all_spaces", "`  `", kHidden, "  ", "  {c}"},
        DisplayCase{"code_shown", "`x` y", kCaret, "`x` y", "`{m}|x{c}|`{m}| y{}"},
        DisplayCase{"link_hidden", "[text](url)", kHidden, "text", "text{l}"},
        DisplayCase{"link_shown", "[text](url)", kCaret, "[text](url)", "[{m}|text{l}|](url){m}"},
        DisplayCase{"code_in_link", "[`x`](u)", kHidden, "x", "x{cl}"},
        DisplayCase{"autolink", "<http://a.b>", kHidden, "http://a.b", "http://a.b{l}"},
        DisplayCase{"image_alt", "![alt *x*](u)", kHidden, "alt x", "alt {}|x{i}"},
        DisplayCase{"task_hidden", "- [ ] milk", kHidden, "- \u2610 milk", "- {}|\u2610 milk{}"},
        DisplayCase{"task_checked", "- [x] milk", kHidden, "- \u2611 milk", "- {}|\u2611 milk{}"},
        DisplayCase{"task_caret", "- [ ] milk", kCaret, "- [ ] milk", "- {}|[ ] {m}|milk{}"},
        DisplayCase{"task_in_quote", "> - [x] a", kHidden, "\u2611 a", "\u2611 {}|a{m}"},
        DisplayCase{"quote_hidden", "> quote", kHidden, "quote", "quote{m}"},
        DisplayCase{"quote_shown", "> quote", kCaret, "> quote", "> quote{m}"},
        DisplayCase{"rule_hidden", "---\n", kHidden, "\n", "\n{}"},
        DisplayCase{"rule_shown", "---\n", kCaret, "---\n", "---\n{m}"},
        DisplayCase{"numbered_prefix", "  1. item", kHidden, "  1. item", "  1. item{}"},
        DisplayCase{"paren_number_hidden", "1) item", kHidden, "item", "item{}"},
        DisplayCase{"bullet_prefix", "* a **b**", kHidden, "* a b", "* a {}|b{b}"},
        DisplayCase{"fence_open_hidden", "```js\nconst x\n", kHidden, "\nconst x\n",
                    "\nconst x\n{c}"},
        DisplayCase{"fence_open_shown", "```js\n", kCaret, "```js\n", "```js\n{cm}"},
        DisplayCase{"inside_fence", "# not a heading", Opts{.in_fence = true}, "# not a heading",
                    "# not a heading{c}"},
        DisplayCase{"fence_closes", "x\n~~~\n# H", Opts{.in_fence = true}, "x\n\nH",
                    "x\n\n{c}|H{bh1}"},
        DisplayCase{"indented_fence", "    ```\n*a*", kHidden, "\n*a*", "\n*a*{c}"},
        DisplayCase{"table_line", "a | *b*", Opts{.table = true}, "a | *b*", "a | *b*{c}"},
        DisplayCase{"table_line_off", "a | *b*", kHidden, "a | b", "a | {}|b{i}"},
        DisplayCase{"final_newline", "abc\n", kHidden, "abc\n", "abc\n{}"},
        DisplayCase{"no_setext", "Title\n===", kHidden, "Title\n===", "Title\n==={}"},
        DisplayCase{"flags_not_a_stack", "# A **b** c", kHidden, "A b c", "A b{bh1}| c{h1}"},
        DisplayCase{"escapes_hidden", "\\*x\\*", kHidden, "*x*", "*x*{}"},
        DisplayCase{"entity_verbatim", "a &amp; b", kHidden, "a &amp; b", "a &amp; b{}"},
        DisplayCase{"inline_html", "a<br/>b", kHidden, "a<br/>b", "a<br/>b{}"},
        DisplayCase{"crlf_hidden", "# A\r\nb\r\n", kHidden, "A\r\nb\r\n", "A{bh1}|\r\nb\r\n{}"},
        DisplayCase{"crlf_caret", "# A\r\nb\r\n", kCaret, "# A\r\nb\r\n",
                    "# {m}|A{bh1}|\r\n{m}|b\r\n{}"},
        DisplayCase{"cr_inside_line", "*a\rb*", kHidden, "a\rb", "a{i}|\r{}|b{i}"},
        DisplayCase{"hard_break", "a  \rb", kHidden, "a  \rb", "a  \rb{}"},
        DisplayCase{"caret_on_second_line", "# A\n# B", Opts{.cursor_in = true, .cursor_line = 1},
                    "A\n# B", "A{bh1}|\n{}|# {m}|B{bh1}"},
        DisplayCase{"show_markers_every_line", "# A\n# B", kShowAll, "# A\n# B",
                    "# {m}|A{bh1}|\n# {m}|B{bh1}"},
        DisplayCase{"empty", "", kHidden, "", ""}),
    [](const testing::TestParamInfo<DisplayCase>& case_info) {
        // The case names become test names, so they keep to letters, digits and underscores.
        return std::string(case_info.param.name);
    });

// In "# Title" with markers hidden, display byte 0 maps to source character 2 past the hidden "#
// ". The final entry, 5>7, pairs the display size with end_char. A start offset is added to every
// source character, so 2>3 becomes 2>103.
TEST(StyleMarkdown, MapsDisplayBytesToSourceCharacters) {
    struct Case {
        std::string text;
        Opts opts;
        uint64_t start;
        std::string map;
    };
    const std::vector<Case> cases = {
        {"# Title", kHidden, 0, "0>2 1>3 2>4 3>5 4>6 5>7"},
        {"# Title", kCaret, 0, "0>0 1>1 2>2 3>3 4>4 5>5 6>6 7>7"},
        {"- [ ] milk", kHidden, 0, "0>0 1>1 2>3 6>6 7>7 8>8 9>9 10>10"},
        {"- [ ] milk", kHidden, 100, "0>100 1>101 2>103 6>106 7>107 8>108 9>109 10>110"},
        // Multi-byte characters: display bytes step by their length, source by one.
        {"**\u00e9**x", kHidden, 0, "0>2 2>5 3>6"},
        {"# caf\u00e9 \u65e5", kHidden, 5, "0>7 1>8 2>9 3>10 5>11 6>12 9>13"},
        {"- [x] \u00fc", kHidden, 0, "0>0 1>1 2>3 6>6 8>7"},
        {"# A\r\nb\r\n", kHidden, 0, "0>2 1>3 2>4 3>5 4>6 5>7 6>8"},
        {"---\n", kHidden, 0, "0>3 1>4"},
    };
    for (const Case& c : cases) {
        const StyledText st = style(c.text, c.opts, c.start);
        EXPECT_EQ(describe_map(st), c.map) << c.text;
        // start_char always echoes the start that was passed in.
        EXPECT_EQ(st.start_char, c.start);
        expect_invariants(st, true);
    }
}

// A box's source_char points at the character between the brackets. It counts characters from
// start, not bytes. For example, with start 10 the first box is at 10+4 = 14, and the second is at
// 10 + 9 (first line) + 4 ("é x\n", é one character) + 5 = 28.
TEST(StyleMarkdown, TaskBoxesPointBetweenTheBrackets) {
    struct Case {
        std::string text;
        uint64_t start;
        std::vector<TaskBox> boxes;
    };
    const std::vector<Case> cases = {
        {"- [ ] milk", 0, {{3, false}}},
        {"- [x] milk", 0, {{3, true}}},
        {"- [X] milk", 0, {{3, true}}},
        {"1. [ ] a\n\u00e9 x\n  * [x] b", 10, {{14, false}, {28, true}}},
        {"> - [x] a", 0, {{5, true}}},
        {"[ ] not in a list", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(style(c.text, kHidden, c.start).task_boxes, c.boxes) << c.text;
        // The boxes are reported whether or not markers are shown.
        EXPECT_EQ(style(c.text, kShowAll, c.start).task_boxes, c.boxes) << c.text;
    }
}

// Offsets are display bytes. With markers hidden, "a\n---\nb\n***\n" shows as "a\n\nb\n\n", so the
// rules start at 2 and 5. With markers shown, the three-character rule shifts the second rule to
// 8.
TEST(StyleMarkdown, RuleOffsetsMarkWhereTheLineBegins) {
    EXPECT_EQ(style("a\n---\nb\n***\n").rule_offsets, (std::vector<uint64_t>{2, 5}));
    EXPECT_EQ(style("a\n---\nb\n***\n", kShowAll).rule_offsets, (std::vector<uint64_t>{2, 8}));
    // Inside a fence a rule is code, not a break.
    EXPECT_TRUE(style("---\n", Opts{.in_fence = true}).rule_offsets.empty());
}

// The flag is set if any line of the input is a quote, and the quote's muting does not carry onto
// the next line.
TEST(StyleMarkdown, BlockQuoteFlagStaysSetForTheRestOfTheInput) {
    const StyledText st = style("> quote\nplain");
    EXPECT_TRUE(st.block_quote);
    EXPECT_EQ(describe_runs(st), "quote{m}|\nplain{}");
    EXPECT_TRUE(style("plain\n> later").block_quote);
    EXPECT_FALSE(style("plain").block_quote);
}

// Each CJK character is three bytes but counts as one character, so the three characters starting
// at 7 end at 10.
TEST(StyleMarkdown, EndCharCountsCharacters) {
    const StyledText st = style("\u65e5\u672c\n", kHidden, 7);
    EXPECT_EQ(st.start_char, 7u);
    EXPECT_EQ(st.end_char, 10u);
    EXPECT_EQ(st.char_map.back().source_char, 10u);
}

}  // namespace
}  // namespace tsry
