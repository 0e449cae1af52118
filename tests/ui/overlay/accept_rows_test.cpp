// label: overlay_actions
// Accepting a row of each overlay kind, and going to a line.
#include <functional>

#include "accept_fixture.h"
#include "support/entry.h"
#include "support/temp_folder.h"
#include "ui/overlay/search_results.h"

namespace tsry::accept_test {
namespace {

// Lines start at 0, 8, 16 and 23, and the text is 32 characters and 8 words long; the cases below
// rely on these numbers.
constexpr std::string_view kNote = "# Title\none two\n## Sub\nlast line";

// a is opened while the fixture is built. b.md is only put in storage, so rows that open it must
// load it.
struct Rows : AcceptHarness {
    DocumentId a = open_file("a.md", std::string(kNote));
    Rows() { storage->put_file("b.md", "0123456789 b"); }
    Document& doc_a() { return doc(a); }
};

// Each case shows two rows, a do-nothing row and the row under test, with row 1 selected, so
// accepting runs only the tested action.
TEST(OverlayAccept, EveryRowActionOfEveryListKind) {
    TempFolder other;
    struct Case {
        const char* name;
        OverlayKind kind;
        OverlayAction action;
        std::function<void(Rows&)> check;
    };
    const std::vector<Case> cases = {
        {"command row runs its command", ov::CommandPalette{},
         act::RunCommand{{CommandKind::WordCount, 0}},
         [](Rows& r) {
             EXPECT_FALSE(r.app.modal.overlay);
             EXPECT_EQ(r.app.status, "8 words \u00b7 32 characters");
         }},
        {"heading level row", ov::HeadingLevel{}, act::RunCommand{{CommandKind::Heading, 3}},
         [](Rows& r) {
             EXPECT_FALSE(r.app.modal.overlay);
             EXPECT_TRUE(r.text(r.a).starts_with("### Title\n")) << r.text(r.a);
         }},
        {"file row opens with the caret", ov::GoToFile{}, act::OpenFile{"b.md", 4},
         [](Rows& r) {
             EXPECT_FALSE(r.app.modal.overlay);
             r.settle();
             Document* b = r.doc_at("b.md");
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(active_document_id(r.app.tabs), b->id);
             EXPECT_EQ(b->buffer.cursor, 4u);
         }},
        {"heading row jumps to its line", ov::JumpToHeading{}, act::JumpTo{2},
         [](Rows& r) {
             EXPECT_FALSE(r.app.modal.overlay);
             EXPECT_EQ(r.doc_a().buffer.cursor, 16u);
             EXPECT_EQ(r.doc_a().buffer.anchor, 16u);
             EXPECT_EQ(r.doc_a().view.layout_start, 16u);
         }},
        {"heading row past the end stops at the last line", ov::JumpToHeading{}, act::JumpTo{99},
         [](Rows& r) {
             EXPECT_EQ(r.doc_a().buffer.cursor, 23u);
             EXPECT_EQ(r.doc_a().view.layout_start, 23u);
         }},
        {"find match selects and closes find", ov::FindInFile{},
         act::SearchHit{"a.md", "", 8, 11, 1},
         [](Rows& r) {
             EXPECT_FALSE(r.app.modal.overlay);
             EXPECT_EQ(r.doc_a().buffer.anchor, 8u);
             EXPECT_EQ(r.doc_a().buffer.cursor, 11u);
         }},
        {"find-and-replace match stays open", ov::FindReplace{},
         act::SearchHit{"a.md", "", 8, 11, 1},
         [](Rows& r) {
             EXPECT_TRUE(r.overlay_is(ov::FindReplace{}));
             EXPECT_EQ(r.doc_a().buffer.anchor, 8u);
             EXPECT_EQ(r.doc_a().buffer.cursor, 11u);
         }},
        {"match past a shrunk text stops at its end", ov::FindInFile{},
         act::SearchHit{"a.md", "", 30, 90, 3},
         [](Rows& r) {
             EXPECT_EQ(r.doc_a().buffer.anchor, 30u);
             EXPECT_EQ(r.doc_a().buffer.cursor, 32u);
         }},
        {"workspace match opens its file with the caret", ov::SearchWorkspace{},
         act::SearchHit{"b.md", "", 11, 12, 0},
         [](Rows& r) {
             EXPECT_FALSE(r.app.modal.overlay);
             r.settle();
             Document* b = r.doc_at("b.md");
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->buffer.cursor, 11u);
         }},
        {"recent folder row switches", ov::OpenRecent{}, act::OpenRecentFolder{other.path},
         [&other](Rows& r) {
             EXPECT_FALSE(r.app.modal.overlay);
             EXPECT_EQ(r.app.workspace.workspace_root, other.path);
             EXPECT_EQ(r.doc_at("a.md"), nullptr);
         }},
        {"font row sets the family and returns to settings", ov::ChooseFont{SettingKey::CodeFont},
         act::SetFont{SettingKey::CodeFont, "Fira Mono"},
         [](Rows& r) {
             EXPECT_EQ(r.app.config.settings.code_font, "Fira Mono");
             EXPECT_TRUE(r.overlay_is(ov::SettingsPage{}));
         }},
        {"a family named with colons is chosen whole", ov::ChooseFont{SettingKey::EditorFont},
         act::SetFont{SettingKey::EditorFont, "Odd:Name:"},
         [](Rows& r) {
             EXPECT_EQ(r.app.config.settings.editor_font, "Odd:Name:");
             EXPECT_TRUE(r.overlay_is(ov::SettingsPage{}));
         }},
        {"font for a key that is no font changes nothing", ov::ChooseFont{SettingKey::EditorFont},
         act::SetFont{SettingKey::FontSize, "12"},
         [](Rows& r) {
             EXPECT_EQ(r.app.config.settings, default_settings());
             EXPECT_TRUE(r.overlay_is(ov::SettingsPage{}));
         }},
        {"font name that settings.toml cannot hold", ov::ChooseFont{SettingKey::EditorFont},
         act::SetFont{SettingKey::EditorFont, "bad\xff"},
         [](Rows& r) {
             EXPECT_EQ(r.app.config.settings.editor_font, default_settings().editor_font);
             EXPECT_TRUE(r.overlay_is(ov::SettingsPage{}));
         }},
        {"shortcut row opens the capture with the current shortcut", ov::KeyboardShortcuts{},
         act::EditShortcut{"bold"},
         [](Rows& r) {
             EXPECT_TRUE(r.overlay_is(ov::ChangeShortcut{"bold"}));
             EXPECT_EQ(r.overlay().query, "Ctrl+B");
             EXPECT_TRUE(r.overlay().items.empty());
         }},
        {"a row that does nothing", ov::CommandPalette{}, act::None{},
         [](Rows& r) { EXPECT_TRUE(r.overlay_is(ov::CommandPalette{})); }},
    };
    // A fresh fixture per case. searched is set to the current text so find rows are taken as
    // current; the stale case is tested further down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows r;
        r.show(clone_overlay_kind(c.kind), {row(act::None{}), row(clone_overlay_action(c.action))},
               1);
        r.overlay().searched = searched_text_now(r.app.tabs);
        overlay_accept(enter(r.app).shell());
        c.check(r);
    }
}

// The capture field shows the keymap's own entry. Bold's explicit empty entry shows "" rather than
// its default "Ctrl+B", and word_count shows "".
TEST(OverlayAccept, EditShortcutShowsTheKeyMapsEntryEvenWhenEmpty) {
    Rows r;
    Settings s = r.app.config.settings;
    s.keymap["bold"] = "";
    s.keymap["italic"] = "Alt+I";
    install_settings(r.app.config, s);
    for (auto [id, shown] : {std::pair{"bold", ""}, {"italic", "Alt+I"}, {"word_count", ""}}) {
        r.show(ov::KeyboardShortcuts{}, {row(act::EditShortcut{id})});
        overlay_accept(enter(r.app).shell());
        EXPECT_EQ(r.overlay().query, shown) << id;
    }
}

// "two" starts at 12. After "!!" is inserted at 0 the row is stale, so accepting moves nothing and
// searches again. The new row selects 14..17.
TEST(OverlayAccept, FindRowsOfAnotherTextAreSearchedAgainNotApplied) {
    Rows r;
    r.show(ov::FindReplace{}, {}, 0, "two");
    refresh_overlay(enter(r.app).shell());
    r.settle();
    ASSERT_EQ(r.overlay().items.size(), 1u);  // "two" at 12
    // Typed before the match: the row's offsets point two characters early.
    buffer_replace(r.doc_a().buffer, 0, 0, Rope::from_text("!!"));
    r.doc_a().buffer.cursor = r.doc_a().buffer.anchor = 0;
    overlay_accept(enter(r.app).shell());
    EXPECT_EQ(r.doc_a().buffer.cursor, 0u);
    EXPECT_EQ(r.doc_a().buffer.anchor, 0u);
    r.settle();
    ASSERT_EQ(r.overlay().items.size(), 1u);
    overlay_accept(enter(r.app).shell());
    EXPECT_EQ(r.doc_a().buffer.anchor, 14u);
    EXPECT_EQ(r.doc_a().buffer.cursor, 17u);
}

// With no rows there is nothing to accept, and the list stays open.
TEST(OverlayAccept, NoSelectedRowDoesNothing) {
    Rows r;
    r.show(ov::GoToFile{}, {}, 0);
    overlay_accept(enter(r.app).shell());
    EXPECT_TRUE(r.overlay_is(ov::GoToFile{}));
}

TEST(GoToLine, NumbersSpacesSignsAndRange) {
    struct Case {
        std::string typed;
        std::optional<uint64_t> caret;  // none: refused
    };
    // Lines start at 0, 8, 16 and 23.
    const std::vector<Case> cases = {
        {"3", 16},   {"+3", 16}, {" 2 ", 8},    {"0", 0},
        {"1", 0},    {"4", 23},  {"99999", 23}, {"18446744073709551615", 23},
        {"", {}},    {"+", {}},  {"-", {}},     {"-2", {}},
        {"abc", {}}, {"2a", {}}, {"++2", {}},   {"18446744073709551616", {}},
        {"1 2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        Rows r;
        // The caret starts at 5, so a refused number can be seen to leave it there.
        r.doc_a().buffer.cursor = r.doc_a().buffer.anchor = 5;
        r.show(ov::GoToLine{}, {}, 0, c.typed);
        dialog_button(enter(r.app).shell(), DialogAction::Enter);
        if (c.caret) {
            EXPECT_FALSE(r.app.modal.overlay);
            EXPECT_EQ(r.doc_a().buffer.cursor, *c.caret);
            EXPECT_EQ(r.doc_a().buffer.anchor, *c.caret);
            EXPECT_EQ(r.doc_a().view.layout_start, *c.caret);
        } else {
            ASSERT_TRUE(r.overlay_is(ov::GoToLine{}));
            EXPECT_EQ(r.overlay().message, "Enter a line number.");
            EXPECT_EQ(r.overlay().query, c.typed);
            EXPECT_EQ(r.doc_a().buffer.cursor, 5u);
        }
    }
}

// The active pane here has no document to move in, and Enter still closes the dialog.
TEST(GoToLine, WithoutADocumentTheDialogStillCloses) {
    AcceptHarness h;
    h.app.tabs.split_tree = SplitTree{SplitPane{{}, PaneId{2}, 0}};
    h.app.tabs.active_pane = PaneId{2};
    h.show(ov::GoToLine{}, {}, 0, "3");
    dialog_button(enter(h.app).shell(), DialogAction::Enter);
    EXPECT_FALSE(h.app.modal.overlay);
}

}  // namespace
}  // namespace tsry::accept_test
