// label: markdown_edit
// Every editing operation is one undo step (or none when it changes nothing),
// and undo and redo bring back the text and selection from either side.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/editing/editing.h"
#include "support/buffer_notation.h"

namespace tsry {
namespace {

using test::buffer_from;
using test::marked;

// One editing operation to check: its name, the starting buffer in marked notation, the edit to
// apply, and how many undo records it must add.
struct OpCase {
    const char* name;
    const char* before;  // marked buffer
    std::function<void(TextBuffer&)> op;
    size_t steps;  // 0 or 1
};

// Googletest calls this to show a failing parameter as its name and starting buffer rather than as
// raw bytes.
void PrintTo(const OpCase& c, std::ostream* os) {
    *os << c.name << " on " << test::printable(c.before);
}

class OneUndoStepTest : public ::testing::TestWithParam<OpCase> {};

TEST_P(OneUndoStepTest, UndoAndRedoRestoreTextAndSelection) {
    const OpCase& c = GetParam();
    TextBuffer buf = buffer_from(c.before);
    // An earlier edit, so that redo stack clearing and step counts are seen
    // against a non-empty history.
    buffer_replace(buf, 0, 0, Rope());
    // Undoing the edit leaves exactly one redo entry. A real step must clear it, and an operation
    // that adds no step must leave it.
    undo(buf);
    ASSERT_EQ(buf.redo_stack.size(), 1u);
    // The text and selection before the operation, in marked notation, so that undo can later be
    // compared against both at once.
    const std::string before = marked(buf);
    const uint64_t revision = buf.revision;
    const size_t undo_depth = buf.undo_stack.size();

    c.op(buf);
    const std::string after = marked(buf);
    // Each undo record is one step, so a no-op case expects the depth to stay the same.
    ASSERT_EQ(buf.undo_stack.size(), undo_depth + c.steps);
    // The revision advances once per recorded step; an operation that records nothing must not
    // bump it.
    EXPECT_EQ(buf.revision, revision + c.steps);
    if (c.steps == 0) {
        // Only the text is compared here, so an operation that adds no step may still move the
        // selection.
        EXPECT_EQ(buf.text.to_string(), buffer_from(before).text.to_string());
        EXPECT_EQ(buf.redo_stack.size(), 1u);
        return;
    }
    // A recorded edit discards the redo entry left by the undo above.
    EXPECT_TRUE(buf.redo_stack.empty());
    // Undo must restore both the text and the selection markers of the state before the operation.
    ASSERT_TRUE(undo(buf));
    EXPECT_EQ(marked(buf), before);
    ASSERT_TRUE(redo(buf));
    EXPECT_EQ(marked(buf), after);
}

// Named so that two cases can share it: both wrap the selection in "**", one with a selection and
// one with only a caret.
void bold(TextBuffer& b) {
    wrap_selection(b, "**", "**");
}

INSTANTIATE_TEST_SUITE_P(
    AllOperations, OneUndoStepTest,
    ::testing::Values(
        OpCase{"insert_text", "a^bc|d", [](TextBuffer& b) { insert_text(b, "XY"); }, 1},
        OpCase{"insert_text empty", "a|", [](TextBuffer& b) { insert_text(b, ""); }, 1},
        OpCase{"replace_range", "- [ ] t|", [](TextBuffer& b) { replace_range(b, 3, 4, "x"); }, 1},
        OpCase{"delete_char back", "ab\r\n|c", [](TextBuffer& b) { delete_char(b, true); }, 1},
        OpCase{"delete_char fwd", "a|bc^d", [](TextBuffer& b) { delete_char(b, false); }, 1},
        OpCase{"delete_char at 0", "|abc", [](TextBuffer& b) { delete_char(b, true); }, 0},
        OpCase{"delete_char at end", "abc|", [](TextBuffer& b) { delete_char(b, false); }, 0},
        OpCase{"auto_pair open", "a|b", [](TextBuffer& b) { auto_pair(b, "("); }, 1},
        OpCase{"auto_pair wrap", "^abc|", [](TextBuffer& b) { auto_pair(b, "\""); }, 1},
        OpCase{"auto_pair step over", "(|)", [](TextBuffer& b) { auto_pair(b, ")"); }, 0},
        OpCase{"auto_pair apostrophe", "it|", [](TextBuffer& b) { auto_pair(b, "'"); }, 1},
        OpCase{"auto_pair plain", "^ab|", [](TextBuffer& b) { auto_pair(b, "x"); }, 1},
        OpCase{"wrap_selection", "x^word|y", bold, 1},
        OpCase{"wrap_selection empty", "x|y", bold, 1},
        OpCase{"continue_list", "- [x] a|", continue_list, 1},
        OpCase{"continue_list empty item", "x\n  - |", continue_list, 1},
        OpCase{"indent caret", "a\n  b|", [](TextBuffer& b) { indent_lines(b, Shift::Indent); }, 1},
        OpCase{"outdent caret", "a\n  b|", [](TextBuffer& b) { indent_lines(b, Shift::Outdent); },
               1},
        OpCase{"outdent nothing", "b|", [](TextBuffer& b) { indent_lines(b, Shift::Outdent); }, 1},
        OpCase{"indent block", "^a\nb\n|c", [](TextBuffer& b) { indent_lines(b, Shift::Indent); },
               1},
        OpCase{"outdent block", "  a\n^\tb|",
               [](TextBuffer& b) { indent_lines(b, Shift::Outdent); }, 1},
        OpCase{"bullet", "a|", [](TextBuffer& b) { toggle_line_prefix(b, "- ", LinePrefix::List); },
               1},
        OpCase{"bullet block", "^- a\nb|",
               [](TextBuffer& b) { toggle_line_prefix(b, "- ", LinePrefix::List); }, 1},
        OpCase{"heading", "## x|",
               [](TextBuffer& b) { toggle_line_prefix(b, "# ", LinePrefix::Heading); }, 1},
        OpCase{"heading block", "|#### x\ny^",
               [](TextBuffer& b) { toggle_line_prefix(b, "### ", LinePrefix::Heading); }, 1}),
    [](const ::testing::TestParamInfo<OpCase>& case_info) {
        // Googletest parameter names allow only letters, digits and underscores, so spaces become
        // underscores; "delete_char at 0" becomes "delete_char_at_0".
        std::string name = case_info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace tsry
