// label: commands
// Editing commands: formatting, links, code blocks, headings, lists, the
// clipboard with its line breaks, undo and redo, select all, word count.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "support/buffer_notation.h"

namespace tsry::commands_test {
namespace {

using K = CommandKind;

// Drives editing commands through the command fixture and checks the buffer text, caret, anchor
// and the document's last_edit afterward. Most tests set a buffer, call run with a command kind
// (and a heading level where one is used), then compare the marked text. Table-driven tests tag
// each failure with the case name. Clipboard tests work through the clipboard in h.services, whose
// text and fail fields decide what a copy, cut or paste meets. The status on app() carries the
// word count and clipboard failures, and the last test checks that these commands leave it alone
// when there is no document.
class EditCommandsTest : public CommandsTest {};

TEST_F(EditCommandsTest, FormattingTable) {
    // Texts marked as in support/buffer_notation.h: "|" the caret, "^" the
    // anchor.
    struct Case {
        const char* name;
        K kind;
        // Read only by Heading; 0 for every kind that takes no level.
        uint8_t level;
        const char* before;
        // The line ending the before text must yield; true means CR LF.
        bool crlf;
        const char* after;
    };
    // Each case starts from a fresh buffer. The CR LF code block case shows that the inserted
    // fences follow the buffer's own line ending.
    const Case cases[] = {
        {"bold wraps the selection", K::Bold, 0, "a ^word|", false, "a **^word|**"},
        {"italic", K::Italic, 0, "^word|", false, "*^word|*"},
        {"strike", K::Strike, 0, "^word|", false, "~~^word|~~"},
        {"inline code", K::InlineCode, 0, "^x|", false, "`^x|`"},
        {"bold on an empty selection puts the caret between", K::Bold, 0, "|", false, "**|**"},
        {"link selects the https placeholder", K::Link, 0, "^word|", false, "[word](^https://|)"},
        {"link on an empty selection leaves the caret between the brackets", K::Link, 0, "|", false,
         "[|](https://)"},
        {"code block with LF", K::CodeBlock, 0, "^x|", false, "```\n^x|\n```"},
        {"code block with CR LF", K::CodeBlock, 0, "^x|\r\n", true, "```\r\n^x|\r\n```\r\n"},
        {"heading 2 on a plain line", K::Heading, 2, "|Title", false, "## |Title"},
        {"heading 1 replaces a level 3", K::Heading, 1, "|### Title", false, "# |Title"},
        {"bullet added", K::Bullet, 0, "|item", false, "- |item"},
        {"bullet removed", K::Bullet, 0, "- item|", false, "|item"},
        {"numbered", K::Numbered, 0, "|item", false, "1. |item"},
        {"indent", K::Indent, 0, "it|em", false, "    it|em"},
        {"outdent", K::Outdent, 0, "    it|em", false, "it|em"},
    };
    for (const Case& c : cases) {
        doc().buffer = test::buffer_from(c.before);
        // Checks the case itself: if the notation parse picked another ending, the after text
        // would fail for a reason unrelated to the command.
        ASSERT_EQ(doc().buffer.line_ending, c.crlf ? "\r\n" : "\n") << c.name;
        run(c.kind, c.level);
        EXPECT_EQ(test::marked(doc().buffer), c.after) << c.name;
        // Every kind here counts as an edit, including bullet removal and outdent, so each must
        // stamp last_edit.
        EXPECT_TRUE(doc().last_edit) << c.name;
    }
}

// The link selects its https placeholder. After an undo and a redo, the selection must again cover
// exactly that placeholder, read back as the slice from anchor to cursor.
TEST_F(EditCommandsTest, LinkPlaceholderSelectionSurvivesUndoAndRedo) {
    // Caret at 4, anchor at 0: all of "word" is selected.
    set_text(doc(), "word", 4, 0);
    run(K::Link);
    run(K::Undo);
    EXPECT_EQ(text(), "word");
    run(K::Redo);
    EXPECT_EQ(text(), "[word](https://)");
    EXPECT_EQ(doc().buffer.text.slice_string(doc().buffer.anchor, doc().buffer.cursor), "https://");
}

// The undo stack is empty, yet undo must still stamp last_edit and clear the status, as any edit
// does.
TEST_F(EditCommandsTest, UndoAndRedoRunTheEditBookkeepingEvenWithNothingToDo) {
    set_text(doc(), "abc", 3);
    app().status = "before";
    run(K::Undo);
    EXPECT_EQ(text(), "abc");
    EXPECT_TRUE(doc().last_edit);
    EXPECT_EQ(app().status, "");
}

TEST_F(EditCommandsTest, SelectAllSelectsEveryCharacterWithoutAnEdit) {
    // The caret sits after the two-byte é. Select all must put the anchor at 0 and the caret past
    // the final w.
    doc().buffer = test::buffer_from("h\u00e9|llo\nw");
    run(K::SelectAll);
    EXPECT_EQ(test::marked(doc().buffer), "^h\u00e9llo\nw|");
    // Select all only moves the selection, so no edit time is recorded.
    EXPECT_FALSE(doc().last_edit);
}

TEST_F(EditCommandsTest, CopyCutAndPaste) {
    set_text(doc(), "one two", 3, 0);
    run(K::Copy);
    EXPECT_EQ(h.services.clipboard->text, "one");
    EXPECT_EQ(text(), "one two");
    run(K::Cut);
    // Cut removes the same selected "one" and leaves " two", 4 bytes long. The clipboard still
    // holds "one".
    EXPECT_EQ(text(), " two");
    EXPECT_EQ(h.services.clipboard->text, "one");
    // Caret and anchor both at 4, the end of " two", so the paste appends.
    doc().buffer.cursor = doc().buffer.anchor = 4;
    run(K::Paste);
    EXPECT_EQ(text(), " twoone");
}

TEST_F(EditCommandsTest, CopyWithoutASelectionLeavesTheClipboard) {
    h.services.clipboard->text = "kept";
    // Caret at 1 with no anchor given gives an empty selection. Both copy and cut then leave
    // "kept" and the text as they are.
    set_text(doc(), "one", 1);
    run(K::Copy);
    run(K::Cut);
    EXPECT_EQ(h.services.clipboard->text, "kept");
    EXPECT_EQ(text(), "one");
}

TEST_F(EditCommandsTest, ClipboardFailuresShowTheirTextAndChangeNothing) {
    struct Case {
        const char* name;
        K kind;
        std::optional<std::string> fail;  // the clipboard's failure; none: it holds ""
        std::string_view want_status;
    };
    // The failure text the clipboard reports; the status must show it unchanged.
    const std::string held(kClipboardHeld);
    const Case cases[] = {
        {"copy refused", K::Copy, held, kClipboardHeld},
        {"cut refused: nothing is removed", K::Cut, held, kClipboardHeld},
        {"paste refused", K::Paste, held, kClipboardHeld},
        // A paste of nothing would remove the selection as an edit.
        {"paste of an empty clipboard", K::Paste, std::nullopt, kClipboardEmpty},
    };
    for (const Case& c : cases) {
        // Reset for every case, so an empty clipboard (fail unset) stays apart from a refused one.
        h.services.clipboard->text.clear();
        h.services.clipboard->fail = c.fail;
        set_text(doc(), "one two", 3, 0);
        app().status.clear();
        // Revision, undo stack, dirty state and last_edit together show that no edit happened, not
        // only that the text came out equal.
        const uint64_t revision = doc().buffer.revision;
        run(c.kind);
        EXPECT_EQ(app().status, c.want_status) << c.name;
        EXPECT_EQ(text(), "one two") << c.name;
        EXPECT_EQ(doc().buffer.cursor, 3u) << c.name;
        EXPECT_EQ(doc().buffer.anchor, 0u) << c.name;
        EXPECT_EQ(doc().buffer.revision, revision) << c.name;
        EXPECT_TRUE(doc().buffer.undo_stack.empty()) << c.name;
        EXPECT_FALSE(is_dirty(doc().buffer)) << c.name;
        EXPECT_FALSE(doc().last_edit) << c.name;
        ASSERT_FALSE(window().titles.empty()) << c.name;
        // The newest window title must not begin with the filled circle prefix.
        EXPECT_EQ(window().titles.back().rfind("\u25cf ", 0), std::string::npos) << c.name;
    }
}

TEST_F(EditCommandsTest, PasteTurnsEveryLineBreakIntoTheDocumentsLineEnding) {
    // Mixes CR LF, a lone CR and LF. In a CR LF document each becomes CR LF. In the empty document
    // below, each becomes LF.
    h.services.clipboard->text = "a\r\nb\rc\nd";
    set_text(doc(), "x\r\n", 0);
    run(K::Paste);
    EXPECT_EQ(text(), "a\r\nb\r\nc\r\ndx\r\n");
    set_text(doc(), "", 0);
    run(K::Paste);
    EXPECT_EQ(text(), "a\nb\nc\nd");
}

TEST_F(EditCommandsTest, WordCountTexts) {
    struct Case {
        const char* text;
        uint64_t cursor, anchor;
        const char* want;
    };
    const Case cases[] = {
        {"hello world", 0, 0, "2 words \u00b7 11 characters"},
        {"hello world", 5, 0, "1 words \u00b7 5 characters selected"},
        {"one\ntwo", 0, 0, "2 words \u00b7 7 characters"},
        {"", 0, 0, "0 words \u00b7 0 characters"},
    };
    for (const Case& c : cases) {
        set_text(doc(), c.text, c.cursor, c.anchor);
        run(K::WordCount);
        EXPECT_EQ(app().status, c.want) << c.text;
    }
    // The string is 65 characters, so resize pads it with five x to 70. The x join "twelve..." as
    // one word. The selection 0..70 stops before " more", which gives 12 words.
    std::string twelve = "one two three four five six seven eight nine ten eleven twelve...";
    twelve.resize(70, 'x');
    set_text(doc(), twelve + " more", 70, 0);
    run(K::WordCount);
    EXPECT_EQ(app().status, "12 words \u00b7 70 characters selected");
}

// With no document, each kind must return without touching the status: formatting, paste, undo,
// select all, word count and link.
TEST_F(EditCommandsTest, DocumentCommandsDoNothingWithoutADocument) {
    no_document();
    for (K kind : {K::Bold, K::Paste, K::Undo, K::SelectAll, K::WordCount, K::Link}) {
        app().status = "unchanged";
        run(kind);
        EXPECT_EQ(app().status, "unchanged");
    }
}

}  // namespace
}  // namespace tsry::commands_test
