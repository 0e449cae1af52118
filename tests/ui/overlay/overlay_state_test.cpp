// label: documents
// The overlay record: which kinds are equal, opening (with the find field's
// seed and carry-over), closing, moving the selection and previewing a
// find result in the document.
#include "ui/overlay/overlay_state.h"

#include <gtest/gtest.h>

#include "support/entry.h"
#include "support/shell_harness.h"
#include "ui/documents/documents.h"

namespace tsry {
namespace {

// Each case is checked in both orders, so equality must be symmetric, and a clone of the first
// kind must compare equal to it. Payloads count: font keys, document ids and command ids must
// match, the last byte for byte so "file.Save" differs. Paths and folders compare as paths rather
// than strings, so `notes\./a.md` equals `notes/a.md` and `notes` equals `notes/`, while a dropped
// character still makes them differ.
TEST(OverlayKindEq, ValuesAndPayloads) {
    struct Case {
        const char* name;
        OverlayKind a;
        OverlayKind b;
        bool equal;
    };
    const Case cases[] = {
        {"same kind", ov::GoToFile{}, ov::GoToFile{}, true},
        {"other kind", ov::GoToFile{}, ov::GoToLine{}, false},
        {"dialogs sharing a title", ov::UnsavedClose{DocumentId{1}}, ov::UnsavedExit{}, false},
        {"font key", ov::ChooseFont{SettingKey::EditorFont}, ov::ChooseFont{SettingKey::CodeFont},
         false},
        {"same font key", ov::ChooseFont{SettingKey::CodeFont},
         ov::ChooseFont{SettingKey::CodeFont}, true},
        {"command id byte for byte", ov::ChangeShortcut{"file.save"},
         ov::ChangeShortcut{"file.Save"}, false},
        {"same command id", ov::ChangeShortcut{"file.save"}, ov::ChangeShortcut{"file.save"}, true},
        {"path by components", ov::RenameEntry{"notes/a.md"}, ov::RenameEntry{"notes\\./a.md"},
         true},
        {"path not by characters", ov::RenameEntry{"notes/a.md"}, ov::RenameEntry{"notes/a.m"},
         false},
        {"delete path", ov::DeleteEntry{"notes"}, ov::DeleteEntry{"notes/"}, true},
        {"rename and delete of one path", ov::RenameEntry{"a.md"}, ov::DeleteEntry{"a.md"}, false},
        {"document id", ov::UnsavedClose{DocumentId{4}}, ov::UnsavedClose{DocumentId{5}}, false},
        {"same document id", ov::UnsavedClose{DocumentId{4}}, ov::UnsavedClose{DocumentId{4}},
         true},
        {"folder by components", ov::UnsavedSwitch{"/home/u/w"}, ov::UnsavedSwitch{"/home/u/w/"},
         true},
        {"other folder", ov::UnsavedSwitch{"/home/u/w"}, ov::UnsavedSwitch{"/home/u/w2"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlay_kind_eq(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(overlay_kind_eq(c.b, c.a), c.equal) << c.name;
        EXPECT_TRUE(overlay_kind_eq(clone_overlay_kind(c.a), c.a)) << c.name;
    }
}

TEST(OverlayKinds, DialogsWithoutAFieldTakeNoText) {
    struct Case {
        OverlayKind kind;
        bool field;
    };
    const Case cases[] = {
        {ov::CommandPalette{}, true},  {ov::GoToFile{}, true},          {ov::JumpToHeading{}, true},
        {ov::GoToLine{}, true},        {ov::HeadingLevel{}, true},      {ov::FindInFile{}, true},
        {ov::FindReplace{}, true},     {ov::SearchWorkspace{}, true},   {ov::OpenRecent{}, true},
        {ov::SettingsPage{}, false},   {ov::KeyboardShortcuts{}, true}, {ov::ChooseFont{}, true},
        {ov::ChangeShortcut{}, false}, {ov::NewNote{}, true},           {ov::NewFolder{}, true},
        {ov::RenameEntry{}, true},     {ov::DeleteEntry{}, false},      {ov::UnsavedClose{}, false},
        {ov::UnsavedExit{}, false},    {ov::UnsavedSwitch{}, false},
    };
    // The assert fails at compile time when a kind is added to OverlayKind without a row here, so
    // every new kind must state whether it has a text field.
    static_assert(std::size(cases) == std::variant_size_v<OverlayKind>);
    for (const Case& c : cases) {
        // The variant index serves as the failure label, since the rows carry no name.
        const size_t i = c.kind.index();
        EXPECT_EQ(overlay_has_text_field(c.kind), c.field) << i;
        EXPECT_FALSE(overlay_title(c.kind).empty()) << i;
        // Only fieldless kinds must have an empty placeholder; kinds with a field may or may not
        // have one.
        if (!c.field) {
            EXPECT_TRUE(overlay_placeholder(c.kind).empty()) << i;
        }
    }
}

struct Harness : ShellHarness {
    // The start-up document with this text and selection (chars).
    Document& text(std::string_view t, uint64_t anchor = 0, uint64_t cursor = 0) {
        Document& d = *active_document(app.tabs);
        // The selection is set after the new buffer is installed, in chars, and may lie past the
        // end of the text on purpose.
        d.buffer = new_buffer(Rope::from_text(t));
        d.buffer.anchor = anchor;
        d.buffer.cursor = cursor;
        return d;
    }
    // Dereferences without a check, so call it only after an overlay has been opened or assigned.
    Overlay& overlay() { return *app.modal.overlay; }
};

TEST(OpenOverlay, FindIsSeededFromAShortOneLineSelection) {
    // One line of 200 chars, long enough for selections on either side of the 120-character limit.
    const std::string long_line(200, 'x');
    // 120 copies of the two-byte é, 240 bytes; the case below selects 119 of them, 238 bytes, and
    // is seeded because the limit counts characters, not bytes.
    const std::string accents = [] {
        std::string s;
        for (int i = 0; i < 119; ++i) s += "\xC3\xA9";
        return s + "\xC3\xA9";
    }();
    struct Case {
        const char* name;
        std::string text;
        uint64_t anchor;
        uint64_t cursor;
        std::string seed;
    };
    // Traces: 10..129 is 119 characters and seeds, 10..130 is 120 and does not; anchor 12 and
    // cursor 8 in "find me here" give chars 8..12, "here"; "one\r\ntwo" 1..4 is "ne\r", refused
    // for the carriage return; in "abc" a cursor of 50 is clamped to 3, giving "bc".
    const Case cases[] = {
        {"119 characters", long_line, 10, 129, std::string(119, 'x')},
        {"120 characters", long_line, 10, 130, ""},
        {"selected backwards", "find me here", 12, 8, "here"},
        {"119 two-byte characters", accents, 0, 119, accents.substr(0, 238)},
        {"a line feed inside", "one\ntwo", 1, 6, ""},
        {"a carriage return inside", "one\r\ntwo", 1, 4, ""},
        {"nothing selected", "words", 3, 3, ""},
        {"selection past a shrunk end", "abc", 1, 50, "bc"},
    };
    for (const Case& c : cases) {
        // A fresh harness per case, so no earlier find overlay's text can be carried over into
        // this one.
        Harness h;
        h.text(c.text, c.anchor, c.cursor);
        open_overlay(enter(h.app).shell(), ov::FindInFile{});
        ASSERT_TRUE(h.app.modal.overlay) << c.name;
        EXPECT_EQ(h.overlay().query, c.seed) << c.name;
        // A non-empty seed starts fully selected so the first keystroke replaces it; an empty
        // query has nothing to select.
        EXPECT_EQ(h.overlay().select_all, !c.seed.empty()) << c.name;
        // An empty cursor puts the caret at the end of the query.
        EXPECT_FALSE(h.overlay().cursor) << c.name;
        EXPECT_TRUE(h.overlay().has_focus) << c.name;
        EXPECT_EQ(h.overlay().visible_rows, 10u) << c.name;
    }

    // Only the find kinds are seeded.
    Harness h;
    // The selection 0..4 is "find", yet GoToFile still starts empty.
    h.text("find me", 0, 4);
    open_overlay(enter(h.app).shell(), ov::GoToFile{});
    EXPECT_EQ(h.overlay().query, "");
    EXPECT_FALSE(h.overlay().select_all);
}

TEST(OpenOverlay, FindKindsCarryTheirTextsAcross) {
    Harness h;
    h.text("alpha beta", 0, 5);
    open_overlay(enter(h.app).shell(), ov::FindInFile{});
    Overlay& find = h.overlay();
    find.query = "beta";
    find.replacement = "gamma";
    find.match_case = true;
    find.message = "No matches";
    // Message, rows and selection are filled here so the test can show they are reset while the
    // texts and the match-case flag are kept.
    find.items.push_back({"stale row", "", act::None{}});
    find.selected = 3;
    find.search_generation = 9;
    // FindReplace is opened while FindInFile is still open, without closing it first.
    open_overlay(enter(h.app).shell(), ov::FindReplace{});
    Overlay& replace = h.overlay();
    EXPECT_TRUE(is_kind<ov::FindReplace>(replace.kind));
    EXPECT_EQ(replace.query, "beta");
    EXPECT_EQ(replace.replacement, "gamma");
    EXPECT_TRUE(replace.match_case);
    EXPECT_TRUE(replace.message.empty());
    // Rows may be recomputed on opening, so only the stale row's absence is checked.
    for (const OverlayEntry& e : replace.items) EXPECT_NE(e.label, "stale row");
    EXPECT_EQ(replace.selected, 0u);
    // The carried query starts fully selected, as a seeded one does.
    EXPECT_TRUE(replace.select_all);

    // Any other kind starts from nothing.
    open_overlay(enter(h.app).shell(), ov::CommandPalette{});
    EXPECT_EQ(h.overlay().query, "");
    EXPECT_EQ(h.overlay().replacement, "");
    EXPECT_FALSE(h.overlay().match_case);
    // And find after a palette is seeded afresh rather than carried.
    h.overlay().query = "typed";
    // With a palette open the previous texts are not find texts, so the query comes from the
    // selection 0..5, "alpha", and "typed" is dropped.
    open_overlay(enter(h.app).shell(), ov::FindInFile{});
    EXPECT_EQ(h.overlay().query, "alpha");
}

TEST(CloseOverlay, AbandonsThePendingStepAndClearsTheStatus) {
    Harness h;
    open_overlay(enter(h.app).shell(), ov::UnsavedExit{});
    // A step queued to run after a save, which closing must drop along with the overlay.
    h.app.modal.after_save = ov::UnsavedExit{};
    h.app.status = "Saving…";
    close_overlay(h.app.modal, enter(h.app).fx());
    EXPECT_FALSE(h.app.modal.overlay);
    EXPECT_FALSE(h.app.modal.after_save);
    EXPECT_TRUE(h.app.status.empty());
}

// Rows carry JumpTo actions, not search hits, so moving over them previews nothing in the
// document.
std::vector<OverlayEntry> rows(size_t n) {
    std::vector<OverlayEntry> out;
    for (size_t i = 0; i < n; ++i) out.push_back({"row " + std::to_string(i), "", act::JumpTo{i}});
    return out;
}

TEST(OverlayMoveSelection, WrapsAndKeepsTheRowInView) {
    Harness h;
    h.app.modal.overlay = fresh_overlay(ov::JumpToHeading{});
    Overlay& o = h.overlay();
    o.items = rows(15);
    struct Step {
        int32_t delta;
        uint64_t selected;
        uint64_t top;
    };
    // The numbers fit 15 rows with 10 in view, starting at row 0, top 0: −1 wraps to 14 and
    // scrolls top to 14 − 9 = 5; +1 wraps to 0, top 0; +9 gives 9, still in view; +1 gives 10, top
    // 1; −3 gives 7, top stays 1; −31 from 7 is −24, which is 6 modulo 15; INT32_MAX is 7 modulo
    // 15, so 6 becomes 13 and top 13 − 9 = 4, with no overflow.
    const Step steps[] = {
        {-1, 14, 5}, {1, 0, 0}, {9, 9, 0}, {1, 10, 1}, {-3, 7, 1}, {-31, 6, 1}, {INT32_MAX, 13, 4},
    };
    for (const Step& s : steps) {
        overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), s.delta);
        EXPECT_EQ(o.selected, s.selected) << s.delta;
        EXPECT_EQ(o.top, s.top) << s.delta;
    }

    // A stale selection beyond the rows still lands on a row.
    o.selected = 40;
    overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), 1);
    EXPECT_EQ(o.selected, 11u);

    // An empty list leaves the selection alone; no overlay, nothing at all.
    o.items.clear();
    o.selected = 3;
    overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), 1);
    EXPECT_EQ(o.selected, 3u);
    // With no overlay at all the call does nothing and creates none.
    h.app.modal.overlay.reset();
    overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), 1);
    EXPECT_FALSE(h.app.modal.overlay);
}

OverlayEntry hit(uint64_t start, uint64_t end, uint64_t line) {
    // A search hit with empty texts; start and end are char offsets into the document, line is its
    // line number.
    return {"match", "", act::SearchHit{"", "", start, end, line}};
}

TEST(OverlayPreview, SelectsTheMatchInTheActiveDocument) {
    Harness h;
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\n";
    Document& d = h.text(text);
    const uint64_t line300 = d.buffer.text.line_to_char(300);
    const uint64_t len = d.buffer.text.len_chars();
    h.app.modal.overlay = fresh_overlay(ov::FindInFile{});
    // The overlay starts on row 0 and each move goes one row down, so the rows are previewed from
    // row 1 on.
    h.overlay().items = {hit(5, 9, 1),
                         hit(line300, line300 + 4, 300),
                         hit(len - 2, len + 50, 399),
                         {"not a match", "", act::JumpTo{2}}};

    overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), 1);
    EXPECT_EQ(d.buffer.anchor, line300);
    EXPECT_EQ(d.buffer.cursor, line300 + 4);
    // Scrolled so that the caret is in view.
    EXPECT_EQ(d.view.layout_start, line300);
    // A preview only changes the selection, so the document stays unmodified.
    EXPECT_FALSE(document_dirty(d));

    // A range past the end of a shrunk document stops at its end.
    overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), 1);
    // The hit's end, len + 50, is clamped to len.
    EXPECT_EQ(d.buffer.anchor, len - 2);
    EXPECT_EQ(d.buffer.cursor, len);

    // A row that is no match leaves the selection.
    overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), 1);
    EXPECT_EQ(d.buffer.cursor, len);

    // Outside the find kinds nothing is previewed.
    h.overlay().kind = ov::SearchWorkspace{};
    h.overlay().selected = 0;
    overlay_preview(h.app.modal, h.app.tabs, enter(h.app).fx());
    EXPECT_EQ(d.buffer.cursor, len);
}

}  // namespace
}  // namespace tsry
