// label: markdown_edit
// Enter: list continuation and ending a list on an empty item.
#include "core/editing/list_continuation.h"

#include <gtest/gtest.h>

#include <string>

#include "support/buffer_notation.h"

namespace tsry {
namespace {

using test::buffer_from;
using test::marked;

struct EnterCase {
    std::string before;  // marked buffer
    std::string after;   // marked buffer
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << test::printable(c.before);
}

class ContinueListTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(ContinueListTest, Enter) {
    TextBuffer buf = buffer_from(GetParam().before);
    continue_list(buf);
    EXPECT_EQ(marked(buf), GetParam().after);
    EXPECT_EQ(buf.undo_stack.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, ContinueListTest,
    ::testing::Values(EnterCase{"  - [x] done|", "  - [x] done\n  - [ ] |"},  // unchecked next
                      EnterCase{"* [ ] a|", "* [ ] a\n* [ ] |"},
                      EnterCase{"- [ ] |", "|"},  // empty items end the list
                      EnterCase{"* [x] |", "|"},
                      EnterCase{"- [ ] |task", "- [ ] \n- [ ] |task"},  // text after the box
                      EnterCase{"- [X] a|", "- [X] a\n- |"}));          // only a lower-case x

INSTANTIATE_TEST_SUITE_P(
    Bullets, ContinueListTest,
    ::testing::Values(EnterCase{"- a|", "- a\n- |"}, EnterCase{"+ a|", "+ a\n+ |"},
                      EnterCase{"\t* a|", "\t* a\n\t* |"},
                      EnterCase{"- a|b", "- a\n- |b"},    // the caret's prefix decides
                      EnterCase{"- |foo", "- \n- |foo"},  // text after the caret: a new item
                      EnterCase{"  * |x", "  * \n  * |x"},
                      EnterCase{"- | \t", "| \t"},  // white space after it: still empty
                      EnterCase{"- |\r\n- b", "|\r\n- b"},
                      EnterCase{"- |\nfoo", "|\nfoo"},              // the next line does not count
                      EnterCase{"text\n  * |", "text\n|"},          // indentation goes too
                      EnterCase{"-|", "-\n|"},                      // no marker without the space
                      EnterCase{"- ^ab|c", "- \n- |c"},             // the selection is replaced
                      EnterCase{"^x\n- |", "x\n|"},                 // an empty item ignores it
                      EnterCase{"\u00a0- a|", "\u00a0- a\n- |"}));  // only spaces, tabs repeat

INSTANTIATE_TEST_SUITE_P(
    Numbers, ContinueListTest,
    ::testing::Values(EnterCase{"9. x|", "9. x\n10. |"}, EnterCase{" 007. x|", " 007. x\n 8. |"},
                      EnterCase{"3. |", "|"}, EnterCase{"1. |step", "1. \n2. |step"},
                      EnterCase{"3) x|", "3) x\n|"},
                      EnterCase{"18446744073709551614. x|",
                                "18446744073709551614. x\n18446744073709551615. |"},
                      EnterCase{"18446744073709551615. x|",  // saturates
                                "18446744073709551615. x\n18446744073709551615. |"},
                      EnterCase{"18446744073709551616. x|",  // too large to read
                                "18446744073709551616. x\n1. |"}));

INSTANTIATE_TEST_SUITE_P(Other, ContinueListTest,
                         ::testing::Values(EnterCase{"    code|", "    code\n    |"},
                                           EnterCase{"  |", "  \n  |"}, EnterCase{"|", "\n|"},
                                           EnterCase{"plain|", "plain\n|"}));

TEST(ContinueListTest, UsesTheBuffersLineEnding) {
    TextBuffer buf = buffer_from("a\r\n- b|");
    continue_list(buf);
    EXPECT_EQ(marked(buf), "a\r\n- b\r\n- |");
}

// The marker is read from the first 512 characters, but an item is empty only
// when nothing but the marker stands before the caret.
TEST(ContinueListTest, LongIndentedItemIsNotTakenForAnEmptyOne) {
    std::string indent(510, ' ');
    TextBuffer buf = buffer_from(indent + "- item|");
    continue_list(buf);
    EXPECT_EQ(marked(buf), indent + "- item\n" + indent + "- |");
}

TEST(ContinueListTest, LongNumberWithNothingAfterItIsAnEmptyItem) {
    TextBuffer buf = buffer_from("x\n" + std::string(600, '7') + ". |");
    continue_list(buf);
    EXPECT_EQ(marked(buf), "x\n|");
}

}  // namespace
}  // namespace tsry
