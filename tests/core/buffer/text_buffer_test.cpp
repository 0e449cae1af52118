// label: buffer
// TextBuffer: undo and redo, revisions and content ids behind dirty
// tracking, saves that race with edits and with buffer replacement, the
// line-ending choice, changed lines and horizontal caret motion.
#include "core/buffer/text_buffer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace tsry {
namespace {

Rope R(std::string_view s) {
    return Rope::from_text(s);
}

// Inserts at the caret as a replace of the empty range [cursor, cursor]. Each call therefore
// records one undo step and bumps the revision once, and it leaves the caret after the inserted
// text.
void type(TextBuffer& b, std::string_view s) {
    buffer_replace(b, b.cursor, b.cursor, R(s));
}

TEST(TextBuffer, NewBufferStartsCleanAtRevisionZero) {
    TextBuffer b = new_buffer(R("hello"));
    EXPECT_EQ(b.text.to_string(), "hello");
    EXPECT_EQ(b.saved_text, b.text);
    EXPECT_EQ(b.revision, 0u);
    EXPECT_EQ(b.content_id, 0u);
    EXPECT_EQ(b.content_ids, (std::map<uint64_t, uint64_t>{{0, 0}}));
    EXPECT_EQ(b.changed_from, 0u);
    EXPECT_EQ(b.changed_to, 1u);
    EXPECT_EQ(b.cursor, 0u);
    EXPECT_FALSE(is_dirty(b));
}

// A CR anywhere in the first 8192 characters, whether alone or in a CR LF pair, selects "\r\n";
// otherwise the choice is "\n", which is also the result for empty text. The limit counts
// characters, not bytes. That is why the e-acute cases put the CR at the same character index as
// the ASCII cases even though their byte offsets are almost twice as large.
TEST(TextBuffer, LineEndingFromTheFirst8192Characters) {
    struct Case {
        const char* name;
        std::string text;
        const char* expect;
    };
    std::string e_acute_8191;
    for (int i = 0; i < 8191; ++i) e_acute_8191 += "é";  // 16382 bytes, 8191 chars
    const Case cases[] = {
        {"empty", "", "\n"},
        {"LF only", "a\nb\n", "\n"},
        {"CR LF", "a\r\nb", "\r\n"},
        {"lone CR", "a\rb", "\r\n"},
        {"CR at char 8191", std::string(8191, 'x') + "\r", "\r\n"},
        {"CR at char 8192", std::string(8192, 'x') + "\r", "\n"},
        {"CR at char 8191 after two-byte chars", e_acute_8191 + "\r", "\r\n"},
        {"CR at char 8192 after two-byte chars", e_acute_8191 + "é\r", "\n"},
    };
    // The standalone chooser and new_buffer must agree on every case.
    for (const Case& c : cases) {
        EXPECT_EQ(choose_line_ending(R(c.text)), c.expect) << c.name;
        EXPECT_EQ(new_buffer(R(c.text)).line_ending, c.expect) << c.name;
    }
}

// Caret and anchor both collapse to the end of the inserted text: 6 + len("there") = 11. The
// record keeps the selection as it was before the edit, so undo can restore it.
TEST(TextBuffer, ReplaceRecordsOneStepAndMovesTheCaret) {
    TextBuffer b = new_buffer(R("hello world"));
    b.cursor = 3;
    b.anchor = 1;
    buffer_replace(b, 6, 11, R("there"));
    EXPECT_EQ(b.text.to_string(), "hello there");
    EXPECT_EQ(b.cursor, 11u);
    EXPECT_EQ(b.anchor, 11u);
    ASSERT_EQ(b.undo_stack.size(), 1u);
    const EditRecord& r = b.undo_stack.back();
    EXPECT_EQ(r.removed.to_string(), "world");
    EXPECT_EQ(r.inserted.to_string(), "there");
    EXPECT_EQ(r.start, 6u);
    EXPECT_EQ(r.cursor_before, 3u);
    EXPECT_EQ(r.anchor_before, 1u);
    EXPECT_EQ(r.content_before, 0u);
    EXPECT_EQ(r.content_after, 1u);
    EXPECT_EQ(b.revision, 1u);
    EXPECT_EQ(b.content_id, 1u);

    // Undo gives the buffer a new revision (2), so revisions only grow. The content id, however,
    // returns to 0 because the text is again the loaded one.
    ASSERT_TRUE(undo(b));
    EXPECT_EQ(b.text.to_string(), "hello world");
    EXPECT_EQ(b.cursor, 3u);
    EXPECT_EQ(b.anchor, 1u);
    EXPECT_EQ(b.revision, 2u);
    EXPECT_EQ(b.content_id, 0u);
    ASSERT_TRUE(redo(b));
    EXPECT_EQ(b.text.to_string(), "hello there");
    EXPECT_EQ(b.cursor, 11u);
    EXPECT_EQ(b.revision, 3u);
    EXPECT_EQ(b.content_id, 1u);
    // Every revision reached so far names its content id. Revisions 2 and 3 reuse ids 0 and 1
    // because undo and redo bring back texts already seen.
    EXPECT_EQ(b.content_ids, (std::map<uint64_t, uint64_t>{{0, 0}, {1, 1}, {2, 0}, {3, 1}}));
}

// Dirtiness is not a text comparison. The text still reads "abcd", yet the empty step gives the
// buffer a new revision and undo entry and marks it dirty.
TEST(TextBuffer, EmptyReplaceStillCountsAsAChange) {
    TextBuffer b = new_buffer(R("abcd"));
    buffer_replace(b, 2, 2, Rope());
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_EQ(b.revision, 1u);
    EXPECT_TRUE(is_dirty(b));
    EXPECT_EQ(b.text.to_string(), "abcd");
}

// Both calls return false and leave the revision at 0, so callers can loop on undo until it fails.
TEST(TextBuffer, UndoAndRedoOnEmptyStacksChangeNothing) {
    TextBuffer b = new_buffer(R("abc"));
    EXPECT_FALSE(undo(b));
    EXPECT_FALSE(redo(b));
    EXPECT_EQ(b.revision, 0u);
    EXPECT_EQ(b.text.to_string(), "abc");
}

// Typing after an undo discards the redo entry for "b", so the text keeps "a" and the new "c".
TEST(TextBuffer, NewReplaceAfterUndoEmptiesRedo) {
    TextBuffer b = new_buffer(Rope());
    type(b, "a");
    type(b, "b");
    ASSERT_TRUE(undo(b));
    EXPECT_EQ(b.redo_stack.size(), 1u);
    type(b, "c");
    EXPECT_TRUE(b.redo_stack.empty());
    EXPECT_FALSE(redo(b));
    EXPECT_EQ(b.text.to_string(), "ac");
}

// A save marks one content id as clean. Any undo or redo that returns to that id is clean again,
// and any move away from it is dirty.
TEST(TextBuffer, DirtyTrackingThroughUndoRedoAndSaves) {
    {
        SCOPED_TRACE("type a, save, undo, redo");
        TextBuffer b = new_buffer(Rope());
        type(b, "a");
        mark_saved(b, b.revision, b.text);
        EXPECT_FALSE(is_dirty(b));
        undo(b);
        EXPECT_TRUE(is_dirty(b));
        redo(b);
        EXPECT_FALSE(is_dirty(b));
    }
    {
        SCOPED_TRACE("type a, type b, undo, save, redo, undo");
        TextBuffer b = new_buffer(Rope());
        type(b, "a");
        type(b, "b");
        undo(b);
        mark_saved(b, b.revision, b.text);
        EXPECT_FALSE(is_dirty(b));
        redo(b);
        EXPECT_TRUE(is_dirty(b));
        undo(b);
        EXPECT_FALSE(is_dirty(b));
    }
    {
        SCOPED_TRACE("undo back to the loaded text is clean");
        TextBuffer b = new_buffer(R("x"));
        type(b, "a");
        EXPECT_TRUE(is_dirty(b));
        undo(b);
        EXPECT_FALSE(is_dirty(b));
    }
    {
        // mark_saved takes the revision the save started from, not the current one.
        SCOPED_TRACE("a save of revision 5 finishing at revision 7 leaves it dirty");
        TextBuffer b = new_buffer(Rope());
        for (int i = 0; i < 5; ++i) type(b, "x");
        Rope snapshot = b.text;
        type(b, "y");
        type(b, "z");
        ASSERT_EQ(b.revision, 7u);
        // The save records revision 5 and its snapshot. Since revision 7 holds different content,
        // the buffer stays dirty.
        mark_saved(b, 5, snapshot);
        EXPECT_TRUE(is_dirty(b));
        EXPECT_EQ(b.saved_revision, 5u);
        EXPECT_EQ(b.saved_text, snapshot);
        // Two undos reach revision 9, whose content id equals that of revision 5, so the buffer is
        // clean again.
        undo(b);
        undo(b);
        EXPECT_FALSE(is_dirty(b));  // back at the saved text
    }
}

TEST(TextBuffer, OldSaveCannotMarkAReplacementBufferClean) {
    // A save of revision 1 is running when the document replaces its buffer
    // (a reload); the user then types once. Revisions continue across the
    // replacement, so the late save result cannot name the new text.
    TextBuffer old = new_buffer(Rope());
    type(old, "draft");
    uint64_t saving_rev = old.revision;
    Rope saving_text = old.text;

    // next_revision_base makes the new buffer's revisions start past the old buffer's. Revision 1,
    // which the running save names, therefore never occurs in b.
    TextBuffer b = new_buffer(R("from disk"), next_revision_base(old));
    EXPECT_FALSE(is_dirty(b));
    EXPECT_GT(b.revision, saving_rev);
    type(b, "!");
    // The late result names a revision b never had, so it cannot clear b's dirty state.
    mark_saved(b, saving_rev, saving_text);
    EXPECT_TRUE(is_dirty(b));
    // Undoing to the loaded text is still not the text that save wrote.
    undo(b);
    // The loaded text has b's own base content id, which is not the id the save wrote.
    EXPECT_TRUE(is_dirty(b));
}

// Loaded chunks extend the text and the saved text together. They add no undo entry, do not bump
// the revision and leave the caret at 0.
TEST(TextBuffer, LoadedChunksAppendWithoutHistory) {
    TextBuffer b = new_buffer(Rope());
    append_loaded_chunk(b, R("first\r\n"));
    append_loaded_chunk(b, R("second"));
    EXPECT_EQ(b.text.to_string(), "first\r\nsecond");
    EXPECT_EQ(b.saved_text.to_string(), "first\r\nsecond");
    EXPECT_EQ(b.revision, 0u);
    EXPECT_FALSE(is_dirty(b));
    EXPECT_FALSE(undo(b));
    EXPECT_EQ(b.cursor, 0u);
}

TEST(TextBuffer, ChangedLines) {
    struct Case {
        const char* name;
        std::string text;
        uint64_t start, end;
        std::string inserted;
        uint64_t from, to;
    };
    const Case cases[] = {
        {"x LF y at the start of line 3", "0\n1\n2\n3\n4", 6, 6, "x\ny", 3, 5},
        {"join two lines", "a\nb\nc", 1, 2, "", 0, 1},
        {"type inside line 1", "a\nb\nc", 3, 3, "z", 1, 2},
        {"CR LF counts once", "a\r\nb\r\nc", 6, 6, "q", 2, 3},
    };
    for (const Case& c : cases) {
        TextBuffer b = new_buffer(R(c.text));
        buffer_replace(b, c.start, c.end, R(c.inserted));
        EXPECT_EQ(b.changed_from, c.from) << c.name;
        EXPECT_EQ(b.changed_to, c.to) << c.name;
    }
    TextBuffer b = new_buffer(R("0\n1\n2\n3\n4"));
    buffer_replace(b, 6, 6, R("x\ny"));
    undo(b);  // removes x LF y again: line 3 only
    EXPECT_EQ(b.changed_from, 3u);
    EXPECT_EQ(b.changed_to, 4u);
}

// With extend false, a move with a selection collapses to the selection's edge in the direction of
// the move instead of stepping from the caret. With extend true, only the cursor moves and the
// anchor stays. A character step crosses a CR LF pair as one unit. Word steps treat the
// ideographic space and NBSP as separators, just like ASCII spaces.
TEST(TextBuffer, MoveCursor) {
    struct Case {
        const char* name;
        std::string text;
        uint64_t cursor, anchor;
        bool forward, extend, by_word;
        uint64_t expect_cursor, expect_anchor;
    };
    const Case cases[] = {
        {"Right over CR LF", "ab\r\ncd", 2, 2, true, false, false, 4, 4},
        {"Left over CR LF", "ab\r\ncd", 4, 4, false, false, false, 2, 2},
        {"Left over a plain LF", "a\nb", 2, 2, false, false, false, 1, 1},
        {"Right at the end", "ab", 2, 2, true, false, false, 2, 2},
        {"Right to a final CR", "a\r", 1, 1, true, false, false, 2, 2},
        {"Left from 1", "abc", 1, 1, false, false, false, 0, 0},
        {"Left from 0", "abc", 0, 0, false, false, false, 0, 0},
        {"Ctrl+Right stops at the second space", "foo  bar", 3, 3, true, false, true, 4, 4},
        {"Ctrl+Right to the end", "foo  bar", 4, 4, true, false, true, 8, 8},
        {"Ctrl+Right over a word", "a bc d", 1, 1, true, false, true, 4, 4},
        {"Ctrl+Left to the word start", "foo bar", 7, 7, false, false, true, 4, 4},
        {"Ctrl+Left to the text start", "foo bar", 4, 4, false, false, true, 0, 0},
        {"Ctrl+Left over non-ASCII words", "日本\u3000語x", 5, 5, false, false, true, 3, 3},
        {"Ctrl+Left stops after NBSP", "ab\u00A0cd", 5, 5, false, false, true, 3, 3},
        {"Left collapses a selection", "abcdefgh", 6, 2, false, false, false, 2, 2},
        {"Right collapses a selection", "abcdefgh", 2, 6, true, false, false, 6, 6},
        {"Ctrl+Left collapses a selection", "ab cdefgh", 6, 2, false, false, true, 2, 2},
        {"Shift+Right extends", "abcd", 2, 2, true, true, false, 3, 2},
        {"Shift+Left shrinks", "abcd", 3, 1, false, true, false, 2, 1},
        {"Shift+Ctrl+Right extends by a word", "ab cd", 0, 0, true, true, true, 2, 0},
    };
    for (const Case& c : cases) {
        TextBuffer b = new_buffer(R(c.text));
        b.cursor = c.cursor;
        b.anchor = c.anchor;
        move_cursor(b, c.forward, c.extend, c.by_word);
        EXPECT_EQ(b.cursor, c.expect_cursor) << c.name;
        EXPECT_EQ(b.anchor, c.expect_anchor) << c.name;
        // Caret motion never changes the revision.
        EXPECT_EQ(b.revision, 0u) << c.name;
    }
}

// The word of 10000 'w's spans more than one rope chunk. The backward word scan must keep going
// across chunk edges to stop at 6, just after "start ".
TEST(TextBuffer, CtrlLeftOverALongWordCrossesChunks) {
    std::string text = "start " + std::string(10000, 'w');
    TextBuffer b = new_buffer(R(text));
    b.cursor = b.anchor = text.size();
    move_cursor(b, false, false, true);
    EXPECT_EQ(b.cursor, 6u);
}

TEST(TextBuffer, RandomHistoryKeepsContentIdsHonest) {
    // Whenever a content id comes back, the text must be the one it named,
    // and undoing everything must restore the original text and selection.
    std::mt19937_64 rng(42);
    TextBuffer b = new_buffer(R("seed text\r\nsecond line"));
    std::map<uint64_t, std::string> named = {{0, b.text.to_string()}};
    uint64_t last_revision = 0;
    for (int step = 0; step < 600; ++step) {
        size_t len = b.text.len_chars();
        switch (rng() % 4) {
            case 0:
            case 1: {
                uint64_t a = rng() % (len + 1);
                // The end lies between a and a + min(len - a, 5), so it never passes the end of
                // the text.
                uint64_t e = a + rng() % (std::min<uint64_t>(len - a, 5) + 1);
                static const char* kPieces[] = {"x", "\n", "\r\n", "é", "日本", "", "word "};
                buffer_replace(b, a, e, R(kPieces[rng() % 7]));
                break;
            }
            case 2:
                undo(b);
                break;
            default:
                redo(b);
        }
        // The revision never decreases, including on undo and on redo that fails.
        ASSERT_GE(b.revision, last_revision);
        last_revision = b.revision;
        ASSERT_LE(b.cursor, b.text.len_chars());
        // The first sighting of a content id records its text. Every later sighting must match
        // that text exactly.
        auto [it, fresh] = named.emplace(b.content_id, b.text.to_string());
        if (!fresh) {
            ASSERT_EQ(it->second, b.text.to_string()) << "content id " << b.content_id;
        }
        // content_ids has an entry for every revision reached, and it agrees with the current id.
        ASSERT_EQ(b.content_ids.at(b.revision), b.content_id);
    }
    // undo returns false once the undo stack is empty.
    while (undo(b)) {
    }
    EXPECT_EQ(b.text.to_string(), "seed text\r\nsecond line");
    EXPECT_EQ(b.content_id, 0u);
    EXPECT_FALSE(is_dirty(b));
}

// Each call outside the rules aborts with a message naming the function: a start after its end,
// and an end past the three characters. The argument set shown for apply_edit aborts as well.
TEST(TextBufferDeathTest, RangesOutsideTheTextStopTheProgram) {
    TextBuffer b = new_buffer(R("abc"));
    EXPECT_DEATH(buffer_replace(b, 2, 1, Rope()), "buffer_replace");
    EXPECT_DEATH(buffer_replace(b, 1, 4, Rope()), "buffer_replace");
    EXPECT_DEATH(apply_edit(b, 2, 2, Rope(), 0, 0), "apply_edit");
}

}  // namespace
}  // namespace tsry
