// label: overlay_lists
// The dialogs: their texts (with the plural forms of the unsaved-changes
// questions), buttons, the card growing for a message, the catcher that
// keeps clicks beside a dialog from closing it, and nothing at all under
// the find bar.
#include <gtest/gtest.h>

#include "overlays_fixture.h"

namespace tsry {
namespace {

using overlays_test::OverlayPaint;

void make_dirty(App& app, DocumentId id) {
    // `try_emplace` leaves an existing document untouched, so a second call on the same id edits
    // that document again rather than replacing it. Inserting "x" at offset 0 is what makes the
    // document count as unsaved.
    Document& d = app.tabs.documents.try_emplace(id, init_document(id)).first->second;
    buffer_replace(d.buffer, 0, 0, Rope::from_text("x"));
}

// Keeps the order of `t.buttons`, so comparing the result checks button order as well as the label
// texts.
std::vector<std::string_view> button_labels(const DialogTexts& t) {
    std::vector<std::string_view> out;
    for (const DialogButtonSpec& b : t.buttons) out.push_back(b.label);
    return out;
}

TEST(DialogTexts, UnsavedCountsTakeTheirPluralForms) {
    ShellHarness h;
    // Document 1 already exists in the harness, which is why the count is one and the singular
    // forms "file has" and "open file has" are chosen.
    make_dirty(h.app, DocumentId{1});
    EXPECT_EQ(dialog_texts(h.app, ov::UnsavedExit{}).description,
              "1 file has unsaved changes.\nSave before exiting?");
    EXPECT_EQ(dialog_texts(h.app, ov::UnsavedSwitch{"/x"}).description,
              "1 open file has unsaved changes.\nSave before switching folders?");
    // The count becomes three (documents 1, 7 and 8), while document 9 is added clean and is
    // skipped, giving the plural forms.
    make_dirty(h.app, DocumentId{7});
    make_dirty(h.app, DocumentId{8});
    h.app.tabs.documents.try_emplace(DocumentId{9},
                                     init_document(DocumentId{9}));  // clean: not counted
    EXPECT_EQ(dialog_texts(h.app, ov::UnsavedExit{}).description,
              "3 files have unsaved changes.\nSave before exiting?");
    EXPECT_EQ(dialog_texts(h.app, ov::UnsavedSwitch{"/x"}).description,
              "3 open files have unsaved changes.\nSave before switching folders?");
    // The exit dialog lists its buttons in this order, with the save button last.
    EXPECT_EQ(button_labels(dialog_texts(h.app, ov::UnsavedExit{})),
              (std::vector<std::string_view>{"Exit without saving", "Cancel", "Save all & exit"}));
}

TEST(DialogTexts, NamesComeFromTheDocumentTheEntryAndTheCommand) {
    ShellHarness h;
    h.app.tabs.documents.at(DocumentId{1}).path = "notes/plan.md";
    // Only the last path component names the file, so "notes/plan.md" becomes "plan.md".
    EXPECT_EQ(dialog_texts(h.app, ov::UnsavedClose{DocumentId{1}}).description,
              "Do you want to save the changes you made to plan.md?\nYour changes will be lost "
              "if you don't save them.");
    // An id with no document gives an empty name inside the sentence instead of failing.
    EXPECT_EQ(dialog_texts(h.app, ov::UnsavedClose{DocumentId{99}}).description,
              "Do you want to save the changes you made to ?\nYour changes will be lost if you "
              "don't save them.");
    EXPECT_EQ(dialog_texts(h.app, ov::RenameEntry{"a/b/c.md"}).description,
              "Rename \"c.md\".\nType a different folder path to move it as well.");
    // The trailing slash of a folder entry is dropped before its last component is taken, so
    // "a/folder/" becomes "folder".
    EXPECT_EQ(dialog_texts(h.app, ov::DeleteEntry{"a/folder/"}).description,
              "Move \"folder\" to the Recycle Bin?\nYou can restore it from there later.");
    // The command id "bold" is shown by its title "Bold", and an unknown id gives an empty title.
    EXPECT_EQ(dialog_texts(h.app, ov::ChangeShortcut{"bold"}).description,
              "Press the key combination you want for\n\"Bold\".");
    EXPECT_EQ(dialog_texts(h.app, ov::ChangeShortcut{"nothing"}).description,
              "Press the key combination you want for\n\"\".");

    // Deleting has no text field, and its second button is styled Danger and sends the Enter
    // action.
    const DialogTexts del = dialog_texts(h.app, ov::DeleteEntry{"a.md"});
    EXPECT_FALSE(del.field);
    ASSERT_EQ(del.buttons.size(), 2u);
    EXPECT_EQ(del.buttons[1].style, ButtonStyle::Danger);
    EXPECT_EQ(del.buttons[1].action, HitAction(chrome::DialogButton{DialogAction::Enter}));
    const DialogTexts cap = dialog_texts(h.app, ov::ChangeShortcut{"bold"});
    EXPECT_TRUE(cap.key_box);
    EXPECT_EQ(button_labels(cap),
              (std::vector<std::string_view>{"Clear", "Reset to default", "Cancel"}));
    EXPECT_TRUE(dialog_texts(h.app, ov::GoToLine{}).field);
    EXPECT_EQ(button_labels(dialog_texts(h.app, ov::NewFolder{})),
              (std::vector<std::string_view>{"Cancel", "Create"}));
}

TEST(DialogTexts, DescriptionLinesIgnoreAFinalEmptyLineAndCarriageReturns) {
    EXPECT_EQ(description_lines("a\nb"), (std::vector<std::string_view>{"a", "b"}));
    // "\r\n" splits like "\n" without leaving "\r" on the line, and a trailing newline adds no
    // empty last line.
    EXPECT_EQ(description_lines("a\r\nb\n"), (std::vector<std::string_view>{"a", "b"}));
    EXPECT_EQ(description_lines("one"), (std::vector<std::string_view>{"one"}));
    // An empty line in the middle is kept, so only the final one is dropped.
    EXPECT_EQ(description_lines("a\n\nb"), (std::vector<std::string_view>{"a", "", "b"}));
}

// The card: the Absorb region pushed after the catcher.
Rect card_of(const OverlayPaint& t) {
    // The first Absorb region is the full-window catcher and the second is the card. With fewer
    // than two, an empty Rect is returned so the size checks fail instead of indexing past the
    // end.
    auto absorbs = t.chrome<chrome::Absorb>();
    return absorbs.size() >= 2 ? absorbs[1].first : Rect{};
}

TEST_F(OverlayPaint, DialogCatcherAbsorbsAndTheCardGrowsForAMessage) {
    open(ov::GoToLine{}, "12");
    paint(1000, 700);
    ASSERT_FALSE(hits.hit_regions.empty());
    // The catcher is pushed first and covers the whole 1000×700 window. It absorbs rather than
    // dismisses, so a click beside a dialog does not close it.
    EXPECT_EQ(hits.hit_regions[0].rect, (Rect{0, 0, 1000, 700}));
    EXPECT_EQ(hits.hit_regions[0].action, HitAction(chrome::Absorb{}));
    EXPECT_TRUE(chrome<chrome::Dismiss>().empty());
    const Rect plain = card_of(*this);
    // 46 + 20 + 70 + one line of 22 + the field's 52.
    EXPECT_EQ(plain.h, 210u);
    EXPECT_EQ(plain.w, 480u);
    ASSERT_EQ(chrome<chrome::TextField>().size(), 1u);

    // A message adds 24 px to the card, so 210 becomes 234.
    overlay().message = "Enter a line number between 1 and 9.";
    paint(1000, 700);
    EXPECT_EQ(card_of(*this).h, plain.h + 24);
    // The message is red, between the field and the buttons.
    const Rect field = chrome<chrome::TextField>()[0].first;
    size_t red = 0;
    // Scans the band from the field's bottom to 52 px above the card's bottom, across the field's
    // columns, counting pixels of exactly the message red. More than 20 shows that text was drawn
    // there.
    for (int64_t y = rect_bottom(field); y < rect_bottom(card_of(*this)) - 52; ++y)
        for (int64_t x = field.x; x < rect_right(field); ++x) red += px(x, y) == 0xD0605E;
    EXPECT_GT(red, 20u);
}

TEST_F(OverlayPaint, DialogButtonsAreRightAlignedWithGaps) {
    // The path gives the close dialog a file name to show.
    h.app.tabs.documents.at(DocumentId{1}).path = "a.md";
    open(ov::UnsavedClose{DocumentId{1}});
    paint(1000, 700);
    const Rect card = card_of(*this);
    auto buttons = chrome<chrome::DialogButton>();
    ASSERT_EQ(buttons.size(), 3u);
    // Placed from the last: Save, Cancel, Don't save.
    EXPECT_EQ(buttons[0].second.action, DialogAction::Save);
    EXPECT_EQ(buttons[2].second.action, DialogAction::Discard);
    // The rightmost button sits 20 px inside the card's right edge, each next one 8 px left of the
    // previous, and the bottoms sit 18 px above the card's bottom.
    EXPECT_EQ(rect_right(buttons[0].first), rect_right(card) - 20);
    EXPECT_EQ(rect_right(buttons[1].first), buttons[0].first.x - 8);
    EXPECT_EQ(rect_right(buttons[2].first), buttons[1].first.x - 8);
    EXPECT_EQ(rect_bottom(buttons[0].first), rect_bottom(card) - 18);
    // Dark palette: the window is dimmed at alpha 120 outside the card.
    EXPECT_NE(px(5, 5), palette.bg);
}

TEST_F(OverlayPaint, TheFindBarPaintsAndPushesNothingHere) {
    open(ov::FindInFile{}, "x");
    paint(800, 600);
    // The find bar is not drawn by this path at all: no regions are pushed and every pixel keeps
    // the background colour.
    EXPECT_TRUE(hits.hit_regions.empty());
    for (uint32_t p : fb.pixels) ASSERT_EQ(p, palette.bg);
}

TEST_F(OverlayPaint, WidthsNeverWrapAtAHugeScale) {
    const std::vector<OverlayKind> kinds = {ov::GoToLine{},       ov::ChangeShortcut{"bold"},
                                            ov::UnsavedExit{},    ov::SettingsPage{},
                                            ov::CommandPalette{}, ov::SearchWorkspace{}};
    for (const OverlayKind& k : kinds) {
        open(k, "abc");
        // Gives every kind one row with a detail, so the list kinds lay out a row too.
        overlay().items = {OverlayEntry{"row", "Ctrl+X", act::None{}}};
        paint(400, 300, 40.0f);
        for (const HitRegion& r : hits.hit_regions) {
            // At scale 40 the bound is 16000×12000. It only catches sizes that wrapped around, and
            // printing `overlay_kind_value` names the kind that failed.
            EXPECT_LE(r.rect.w, 400u * 40u) << overlay_kind_value(k);
            EXPECT_LE(r.rect.h, 300u * 40u) << overlay_kind_value(k);
        }
    }
}

}  // namespace
}  // namespace tsry
