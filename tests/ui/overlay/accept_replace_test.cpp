// label: overlay_actions
// Find and replace: the current match, every match on its thread, and what
// the results do to the document when they come back.
#include "accept_fixture.h"
#include "support/entry.h"
#include "ui/input/window_events.h"
#include "ui/state/dialog_messages.h"

namespace tsry::accept_test {
namespace {

// Opens "a.md" with the given text; id is that document.
struct Replace : AcceptHarness {
    DocumentId id{};

    explicit Replace(const std::string& text) { id = open_file("a.md", text); }

    // The find-and-replace bar with its rows found, row `selected` chosen.
    void find(std::string query, std::string replacement, bool match_case = false,
              uint64_t selected = 0) {
        // Opens the bar through the shell, then sets its fields directly. The search is started by
        // refresh_overlay and only run by settle, so rows exist before one is selected.
        open_overlay(enter(app).shell(), ov::FindReplace{});
        overlay().query = std::move(query);
        overlay().replacement = std::move(replacement);
        overlay().match_case = match_case;
        refresh_overlay(enter(app).shell());
        settle();
        overlay().selected = selected;
    }
    // Every row here must carry a SearchHit, or std::get throws.
    std::vector<uint64_t> starts() {
        std::vector<uint64_t> out;
        for (const OverlayEntry& e : overlay().items)
            out.push_back(std::get<act::SearchHit>(e.action).start);
        return out;
    }
    std::string text() { return AcceptHarness::text(id); }
    TextBuffer& buf() { return doc(id).buffer; }
    // Replace (Selected) or Replace all (All), and the results that follow.
    void replace(ReplaceScope all) {
        replace_action(enter(app).shell(), all);
        settle();
    }
};

// In "cat dog cat dog cat", row 1 is the "cat" at 8. Deleting it leaves "cat dog  dog cat", whose
// matches start at 0 and 13 (16 minus the 3 removed). Row 1 is now the match that followed, and
// 13..16 is selected in the text. One undo brings the text back.
TEST(ReplaceCurrent, EmptyReplacementDeletesAndTheSameRowIsTheNextMatch) {
    Replace r("cat dog cat dog cat");
    r.find("cat", "", false, 1);
    r.replace(ReplaceScope::Selected);
    EXPECT_EQ(r.text(), "cat dog  dog cat");
    EXPECT_EQ(r.starts(), (std::vector<uint64_t>{0, 13}));
    EXPECT_EQ(r.overlay().selected, 1u);
    EXPECT_EQ(r.buf().anchor, 13u);
    EXPECT_EQ(r.buf().cursor, 16u);
    EXPECT_TRUE(r.overlay_is(ov::FindReplace{})) << "the bar stays open";
    EXPECT_TRUE(undo(r.buf()));
    EXPECT_EQ(r.text(), "cat dog cat dog cat");
}

// "a" replaced by "aa": the row at the old index is the inserted text's own
// "a"; the next match is the first one after the inserted text.
TEST(ReplaceCurrent, TheNextMatchStartsAfterTheInsertedText) {
    // "a b a" matches at 0 and 4. Replacing row 0 gives "aa b a", with matches at 0, 1 and 5. Row
    // 1 is inside the inserted "aa", so row 2 (at 5) is chosen. Replacing that gives "aa b aa",
    // with matches 0, 1, 5 and 6. Nothing starts past 7, so the selection stays on row 3.
    Replace r("a b a");
    r.find("a", "aa");
    r.replace(ReplaceScope::Selected);
    EXPECT_EQ(r.text(), "aa b a");
    EXPECT_EQ(r.overlay().selected, 2u);
    EXPECT_EQ(r.buf().anchor, 5u);
    r.replace(ReplaceScope::Selected);
    EXPECT_EQ(r.text(), "aa b aa");
    // No match after the last one: the selection stays on the last row.
    EXPECT_EQ(r.starts(), (std::vector<uint64_t>{0, 1, 5, 6}));
    EXPECT_EQ(r.overlay().selected, 3u);
    EXPECT_EQ(r.buf().anchor, 6u);
}

// "x a y a" matches at 2 and 6. Replacing row 1 (the last) leaves one row, so selection goes to 0.
// Replacing that empties the list, and a third replace is refused.
TEST(ReplaceCurrent, TheLastMatchAndTheLastOneLeft) {
    Replace r("x a y a");
    r.find("a", "b", false, 1);
    r.replace(ReplaceScope::Selected);
    EXPECT_EQ(r.text(), "x a y b");
    EXPECT_EQ(r.overlay().selected, 0u);
    r.replace(ReplaceScope::Selected);
    EXPECT_EQ(r.text(), "x b y b");
    EXPECT_TRUE(r.overlay().items.empty());
    EXPECT_EQ(r.overlay().selected, 0u);
    r.replace(ReplaceScope::Selected);
    EXPECT_EQ(r.overlay().message, "Pick a match from the list first.");

    // With more than one match left, replacing the last selects the new
    // last row rather than going back to the first.
    Replace three("a x a y a");
    // "a x a y a" matches at 0, 4 and 8. Replacing row 2 leaves rows 0 and 4, and row 1 is chosen.
    three.find("a", "b", false, 2);
    three.replace(ReplaceScope::Selected);
    EXPECT_EQ(three.text(), "a x a y b");
    EXPECT_EQ(three.starts(), (std::vector<uint64_t>{0, 4}));
    EXPECT_EQ(three.overlay().selected, 1u);
}

// Without match case the first row is "Cat" at 0; with it, the first row is "cat" at 4.
TEST(ReplaceCurrent, MatchCaseDecidesWhatStillMatches) {
    for (bool match_case : {false, true}) {
        Replace r("Cat cat");
        r.find("cat", "dog", match_case);
        r.replace(ReplaceScope::Selected);
        EXPECT_EQ(r.text(), match_case ? "Cat dog" : "dog cat");
    }
}

// "One" still matches "one" without match case. The replace is still refused because the text
// changed after the rows were found. A new search starts instead (the generation grows), and once
// it runs the rows are at 0 and 8 again.
TEST(ReplaceCurrent, AMatchEditedMeanwhileIsSearchedAgain) {
    Replace r("one two one");
    r.find("one", "1", false, 1);
    // The text changes under the rows (the user typed in the document).
    buffer_replace(r.buf(), 8, 9, Rope::from_text("O"));
    const uint64_t generation = r.overlay().search_generation;
    replace_action(enter(r.app).shell(), ReplaceScope::Selected);
    EXPECT_EQ(r.text(), "one two One");
    EXPECT_EQ(r.overlay().message, "The match changed. Search refreshed; try again.");
    EXPECT_GT(r.overlay().search_generation, generation);
    r.settle();
    EXPECT_EQ(r.starts(), (std::vector<uint64_t>{0, 8}));
}

// An empty find text is refused for both scopes before any task is queued. A query with no rows
// asks for a row, and the text stays as it was.
TEST(Replace, RefusedWithoutFindTextOrRowOrDocument) {
    Replace r("abc");
    for (ReplaceScope all : {ReplaceScope::Selected, ReplaceScope::All}) {
        r.find("", "x");
        replace_action(enter(r.app).shell(), all);
        EXPECT_EQ(r.overlay().message, "Enter text to find before replacing.");
        EXPECT_TRUE(r.services.tasks.empty());
    }
    r.find("zzz", "x");
    r.replace(ReplaceScope::Selected);
    EXPECT_EQ(r.overlay().message, "Pick a match from the list first.");
    EXPECT_EQ(r.text(), "abc");

    // Only the find-and-replace bar replaces.
    r.show(ov::FindInFile{}, {}, 0, "abc");
    r.replace(ReplaceScope::All);
    EXPECT_EQ(r.text(), "abc");
}

// A document that is still loading or failed to load is never replaced, in either scope. No task
// is queued, and after settle the text is unchanged.
TEST(Replace, RefusedWhileTheDocumentLoadsOrFailedToLoad) {
    for (bool failed : {false, true}) {
        for (ReplaceScope all : {ReplaceScope::Selected, ReplaceScope::All}) {
            Replace r("abc abc");
            r.find("abc", "x");
            r.doc(r.id).file_state = failed ? FileState::LoadFailed : FileState::Loading;
            replace_action(enter(r.app).shell(), all);
            EXPECT_TRUE(r.services.tasks.empty()) << "no replace-all of a partial text";
            EXPECT_EQ(r.app.status,
                      "Replacing is disabled until the complete UTF-8 file has loaded.");
            r.settle();
            EXPECT_EQ(r.text(), "abc abc");
        }
    }
}

// undo_steps is read after the search, so the only step counted is the replace-all. The status is
// shown while the task is held and cleared when it finishes. Without match case all three become
// "cats", and "cat" is found again at 0, 5 and 10. With it only the "cat" at 4 changes, and it is
// found again at 4.
TEST(ReplaceAll, MatchCaseOffAndOnAndOneUndoStep) {
    for (bool match_case : {false, true}) {
        Replace r("Cat cat CAT and more");
        r.buf().cursor = r.buf().anchor = 9;
        r.find("cat", "cats", match_case);
        const size_t undo_steps = r.buf().undo_stack.size();
        replace_action(enter(r.app).shell(), ReplaceScope::All);
        EXPECT_EQ(r.app.status, "Replacing all matches…");
        r.settle();
        EXPECT_EQ(r.text(), match_case ? "Cat cats CAT and more" : "cats cats cats and more");
        EXPECT_EQ(r.app.status, "");
        EXPECT_TRUE(document_dirty(r.doc(r.id)));
        EXPECT_EQ(r.buf().undo_stack.size(), undo_steps + 1);
        // The rows are found again in the new text.
        const std::vector<uint64_t> rows =
            match_case ? std::vector<uint64_t>{4} : std::vector<uint64_t>{0, 5, 10};
        EXPECT_EQ(r.starts(), rows);
        EXPECT_TRUE(undo(r.buf()));
        EXPECT_EQ(r.text(), "Cat cat CAT and more");
    }
}

// "o" occurs at 0, 6 and 15, and each becomes one character, so the length stays 18. The caret
// ends at 18, the end of the text. Undo puts it back at 9.
TEST(ReplaceAll, TheCaretGoesToTheEndOfTheNewText) {
    Replace r("one two three four");
    r.find("o", "0");
    r.buf().cursor = r.buf().anchor = 9;
    replace_action(enter(r.app).shell(), ReplaceScope::All);
    close_overlay(r.app.modal, enter(r.app).fx());  // no find rows to preview afterwards
    r.settle();
    EXPECT_EQ(r.text(), "0ne tw0 three f0ur");
    EXPECT_EQ(r.buf().cursor, 18u);
    EXPECT_EQ(r.buf().anchor, 18u);
    // Undo puts the caret back where it was before the replacement.
    EXPECT_TRUE(undo(r.buf()));
    EXPECT_EQ(r.buf().cursor, 9u);
}

// The "!" is typed while the task is held, so its result is thrown away and only the typing stays.
// The second run starts from "a a a!".
TEST(ReplaceAll, TypingMeanwhileDiscardsTheResult) {
    Replace r("a a a");
    r.find("a", "b");
    replace_action(enter(r.app).shell(), ReplaceScope::All);
    r.type(r.id, "!");
    r.settle();
    EXPECT_EQ(r.text(), "a a a!");
    EXPECT_EQ(r.app.status, "The document changed during replace-all. Please run it again.");
    // The request is over: another may start.
    replace_action(enter(r.app).shell(), ReplaceScope::All);
    r.settle();
    EXPECT_EQ(r.text(), "b b b!");
}

// With no match the buffer is not touched at all: same revision, no undo step, not dirty, no last
// edit. The message goes to the bar, not the status.
TEST(ReplaceAll, NoMatchChangesNothingAndSaysSo) {
    Replace r("nothing here");
    r.find("zebra", "x");
    const uint64_t revision = r.buf().revision;
    replace_action(enter(r.app).shell(), ReplaceScope::All);
    r.settle();
    EXPECT_EQ(r.buf().revision, revision);
    EXPECT_TRUE(r.buf().undo_stack.empty());
    EXPECT_FALSE(document_dirty(r.doc(r.id)));
    EXPECT_FALSE(r.doc(r.id).last_edit) << "nothing for autosave to write";
    EXPECT_EQ(r.overlay().message, "No matches to replace.");
    EXPECT_EQ(r.app.status, "");
}

// Holding Ctrl+Enter repeats the request: one thread per document at a time.
TEST(ReplaceAll, ARequestWhileOneRunsIsIgnored) {
    // Five requests queue one task, and the result lands as one undo step.
    Replace r("a a");
    r.find("a", "bb");
    for (int i = 0; i < 5; ++i) replace_action(enter(r.app).shell(), ReplaceScope::All);
    EXPECT_EQ(r.services.tasks.size(), 1u);
    r.settle();
    EXPECT_EQ(r.text(), "bb bb");
    EXPECT_EQ(r.buf().undo_stack.size(), 1u);

    // Another document may run its own meanwhile.
    r.find("b", "c");
    // A replace-all starts on "bb bb". The untitled document then becomes the one the bar acts on,
    // and a second task runs for it alongside the first. Both results land: "cc cc" in a.md and
    // "c" in the untitled note.
    replace_action(enter(r.app).shell(), ReplaceScope::All);
    const DocumentId other = r.untitled("b");
    replace_action(enter(r.app).shell(), ReplaceScope::All);
    r.settle();
    EXPECT_EQ(r.text(), "cc cc");
    EXPECT_EQ(r.AcceptHarness::text(other), "c");
}

// The document is closed while its task is held; settle must not bring it back.
TEST(ReplaceAll, AResultForAClosedDocumentIsDropped) {
    Replace r("a");
    r.find("a", "b");
    replace_action(enter(r.app).shell(), ReplaceScope::All);
    close_document(r.app.tabs, r.app.modal, r.app.services, enter(r.app).fx(), r.id,
                   CloseMode::Discard);
    r.settle();
    EXPECT_FALSE(r.app.tabs.documents.count(r.id));
}

// Ctrl+Enter replaces all from either field. Plain Enter in the replacement field replaces the
// first row only, and plain Enter in the find field replaces nothing. The modifiers are sent
// before the key so that Ctrl is held, then released so that no case inherits it.
TEST(ReplaceKeys, CtrlEnterReplacesAllFromEitherFieldEnterInReplaceFieldOne) {
    struct Case {
        bool replace_field;
        uint32_t modifiers;
        std::string want;
    };
    for (const Case& c : std::vector<Case>{{false, kModCtrl, "x x x"},
                                           {true, kModCtrl, "x x x"},
                                           {true, 0, "x o o"},
                                           {false, 0, "o o o"}}) {
        Replace r("o o o");
        r.open_window();
        r.find("o", "x");
        r.overlay().replace_focused = c.replace_field;
        r.event(wev::ModifiersChanged{c.modifiers});
        KeyEvent enter;
        enter.key = NamedKey{"Enter"};
        r.event(wev::KeyboardInput{enter});
        r.event(wev::ModifiersChanged{0});
        r.settle();
        EXPECT_EQ(r.text(), c.want) << c.replace_field << " " << c.modifiers;
    }
}

}  // namespace
}  // namespace tsry::accept_test
