// label: markdown_edit
// Typing, pasting, deleting, pairing and wrapping.
#include "core/editing/text_edits.h"

#include <gtest/gtest.h>

#include "support/buffer_notation.h"

namespace tsry {
namespace {

using test::buffer_from;
using test::marked;

struct EditCase {
    const char* before;  // marked buffer
    const char* input;   // typed or inserted text
    const char* after;   // marked buffer
    // A value of 0 means the call only moved the caret or did nothing.
    size_t steps;        // undo records added
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << test::printable(c.before) << " + " << test::printable(c.input);
}

class InsertTextTest : public ::testing::TestWithParam<EditCase> {};

// The selection is replaced, or text is inserted at the caret when there is none, and the caret
// ends up after the new text. Empty input deletes the selection like a cut; every case adds one
// record.
TEST_P(InsertTextTest, ReplacesSelection) {
    const EditCase& c = GetParam();
    TextBuffer buf = buffer_from(c.before);
    insert_text(buf, c.input);
    EXPECT_EQ(marked(buf), c.after);
    EXPECT_EQ(buf.undo_stack.size(), c.steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertTextTest,
                         ::testing::Values(EditCase{"ab|", "cd", "abcd|", 1},
                                           EditCase{"a^bc|d", "XY", "aXY|d", 1},
                                           EditCase{"a|bc^d", "", "a|d", 1},  // cut
                                           EditCase{"|", "é\r\nß", "é\r\nß|", 1}));

// Offsets 3 to 4 cover the space inside "[ ]" (0 '-', 1 ' ', 2 '[', 3 ' '). The caret leaves the
// line's end and sits just after the replacement.
TEST(ReplaceRangeTest, TaskBoxClickChangesOneCharacterAndLeavesCaretAfterIt) {
    TextBuffer buf = buffer_from("- [ ] task|");
    replace_range(buf, 3, 4, "x");
    EXPECT_EQ(marked(buf), "- [x|] task");
    EXPECT_EQ(buf.undo_stack.size(), 1u);
}

struct DeleteCase {
    const char* before;
    bool backward;
    const char* after;
    size_t steps;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << test::printable(c.before) << (c.backward ? " Backspace" : " Delete");
}

class DeleteCharTest : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteCharTest, RemovesOneCharacterOrTheSelection) {
    const DeleteCase& c = GetParam();
    TextBuffer buf = buffer_from(c.before);
    delete_char(buf, c.backward);
    EXPECT_EQ(marked(buf), c.after);
    EXPECT_EQ(buf.undo_stack.size(), c.steps);
    // revision moves with the undo records: a delete that removes nothing leaves both at zero.
    EXPECT_EQ(buf.revision, c.steps);
}

// CR LF goes as one character from either side. A caret between CR and LF takes only the CR.
// Deleting past either end of the buffer adds no record, and a selection is removed whole whatever
// the direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteCharTest,
    ::testing::Values(DeleteCase{"ab\r\n|c", true, "ab|c", 1},    // CR LF is one character
                      DeleteCase{"ab|\r\nc", false, "ab|c", 1},   // from either side
                      DeleteCase{"ab\r|\nc", true, "ab|\nc", 1},  // caret inside the pair
                      DeleteCase{"a|\r", false, "a|", 1},         // lone CR at the end
                      DeleteCase{"\n|x", true, "|x", 1},          // caret at 1
                      DeleteCase{"|abc", true, "|abc", 0},        // nothing before
                      DeleteCase{"abc|", false, "abc|", 0},       // nothing after
                      DeleteCase{"|", true, "|", 0},
                      DeleteCase{"aé|b", true, "a|b", 1},  // characters, not bytes
                      DeleteCase{"a|éb", false, "a|b", 1},
                      DeleteCase{"a^bc|d", true, "a|d", 1},  // a selection goes whole
                      DeleteCase{"a|bc^d", false, "a|d", 1}));

class AutoPairTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(AutoPairTest, PairsBracketsAndQuotes) {
    const EditCase& c = GetParam();
    TextBuffer buf = buffer_from(c.before);
    auto_pair(buf, c.input);
    EXPECT_EQ(marked(buf), c.after);
    EXPECT_EQ(buf.undo_stack.size(), c.steps);
    // Only when an edit was recorded is its stored after-selection checked against the live one.
    if (c.steps == 1) {
        // Redo must land on the same selection.
        const EditRecord& r = buf.undo_stack.back();
        EXPECT_EQ(r.cursor_after, buf.cursor);
        EXPECT_EQ(r.anchor_after, buf.anchor);
    }
}

// An opener inserts its pair with the caret between them. With a selection it wraps the text, and
// the result puts the anchor at the start and the caret at the end, whichever way round they were
// given.
INSTANTIATE_TEST_SUITE_P(
    Openers, AutoPairTest,
    ::testing::Values(EditCase{"|", "(", "(|)", 1}, EditCase{"ab|", "[", "ab[|]", 1},
                      EditCase{"|x", "{", "{|}x", 1},
                      EditCase{"|)", "(", "(|))", 1},  // openers never step over
                      EditCase{"a^bc|d", "(", "a(^bc|)d", 1},
                      EditCase{"a|bc^d", "[", "a[^bc|]d", 1}));

// A closer typed just before the same closer only moves the caret past it, adding no record.
// Anything else, including a different closer or a selection, is a plain insert.
INSTANTIATE_TEST_SUITE_P(
    Closers, AutoPairTest,
    ::testing::Values(EditCase{"(|)", ")", "()|", 0},  // steps over, no edit
                      EditCase{"a|]", "]", "a]|", 0}, EditCase{"|}", "}", "}|", 0},
                      EditCase{"a|b", ")", "a)|b", 1},    // nothing to step over
                      EditCase{"|]", ")", ")|]", 1},      // a different closer
                      EditCase{"^abc|", ")", ")|", 1},    // a selection is replaced
                      EditCase{"^)|)", ")", ")|)", 1}));  // no step-over with a selection

// Quotes step over a matching quote and wrap a selection. An apostrophe after any letter or
// number, as a Unicode category, is inserted alone; after an underscore, a space or at the buffer
// start it is paired. The character before the caret decides this even with a selection, so "^ab|"
// is replaced but "|ab^" is wrapped.
INSTANTIATE_TEST_SUITE_P(
    Quotes, AutoPairTest,
    ::testing::Values(EditCase{"|", "\"", "\"|\"", 1}, EditCase{"x|", "`", "x`|`", 1},
                      EditCase{"\"ab|\"", "\"", "\"ab\"|", 0},  // steps over
                      EditCase{"^abc|", "\"", "\"^abc|\"", 1},  // wraps, keeps it selected
                      EditCase{"it|", "'", "it'|", 1},          // apostrophe in a word
                      EditCase{"é|", "'", "é'|", 1},            // any letter
                      EditCase{"\u0663|", "'", "\u0663'|", 1},  // any number (Arabic-Indic 3)
                      EditCase{"a_|", "'", "a_'|'", 1},         // underscore is no letter
                      EditCase{"a |", "'", "a '|'", 1}, EditCase{"|", "'", "'|'", 1},
                      EditCase{"^ab|", "'", "'|", 1},     // letter before the caret: plain
                      EditCase{"|ab^", "'", "'^ab|'", 1}  // caret at 0: wraps
                      ));

// Only a single pair character triggers pairing or stepping over. "((" and ordinary characters go
// in as typed, replacing any selection.
INSTANTIATE_TEST_SUITE_P(Plain, AutoPairTest,
                         ::testing::Values(EditCase{"|", "x", "x|", 1},
                                           EditCase{"a|a", "a", "aa|a", 1},  // only pairs step over
                                           EditCase{"|", "é", "é|", 1},      // two bytes: plain
                                           EditCase{"|", "((", "((|", 1},
                                           EditCase{"^ab|", "x", "x|", 1}));

struct WrapCase {
    const char* before;
    const char* open;
    const char* close;
    const char* after;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << test::printable(c.before) << " in " << c.open;
}

class WrapSelectionTest : public ::testing::TestWithParam<WrapCase> {};

// open goes before the selection and close after it. The old text stays selected, anchor at its
// start and caret at its end, whichever way round they were given. With no selection, the caret
// lands between open and close, and the one record's after-selection matches the buffer.
TEST_P(WrapSelectionTest, KeepsTheOldTextSelected) {
    const WrapCase& c = GetParam();
    TextBuffer buf = buffer_from(c.before);
    wrap_selection(buf, c.open, c.close);
    EXPECT_EQ(marked(buf), c.after);
    ASSERT_EQ(buf.undo_stack.size(), 1u);
    EXPECT_EQ(buf.undo_stack.back().cursor_after, buf.cursor);
    EXPECT_EQ(buf.undo_stack.back().anchor_after, buf.anchor);
}

// open and close may differ, span a line break or be multi-byte characters.
INSTANTIATE_TEST_SUITE_P(Cases, WrapSelectionTest,
                         ::testing::Values(WrapCase{"a|b", "**", "**", "a**|**b"},
                                           WrapCase{"^word|", "**", "**", "**^word|**"},
                                           WrapCase{"|word^", "~~", "~~", "~~^word|~~"},
                                           WrapCase{"a^b\nc|d", "[", "](url)", "a[^b\nc|](url)d"},
                                           WrapCase{"^x|", "«", "»", "«^x|»"}));  // chars

}  // namespace
}  // namespace tsry
