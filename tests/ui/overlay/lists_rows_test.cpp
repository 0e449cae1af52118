// label: overlay_lists
// The lists built from the command table, the recent folders and the font
// families: filtering, order, shortcut texts from the key map, actions.
#include <gtest/gtest.h>

#include "lists_fixture.h"
#include "support/entry.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

using namespace lists_test;

const OverlayEntry* row_labelled(const std::vector<OverlayEntry>& rows, std::string_view label) {
    for (const OverlayEntry& e : rows)
        if (e.label == label) return &e;
    return nullptr;
}

TEST(CommandRows, EmptyQueryListsEveryCommandInTableOrderWithCurrentShortcuts) {
    Keymap keymap{{"save", "Ctrl+Alt+S"}, {"undo", ""}};
    auto rows = command_rows("", keymap, ov::CommandPalette{});
    ASSERT_EQ(rows.size(), kCommandCount);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].label, command_table()[i].label);

    EXPECT_EQ(row_labelled(rows, "Save")->detail, "Ctrl+Alt+S");  // the key map's entry
    EXPECT_EQ(row_labelled(rows, "Undo")->detail, "");            // unbound by an empty entry
    EXPECT_EQ(row_labelled(rows, "Redo")->detail, "Ctrl+Y");      // the default
    EXPECT_EQ(row_labelled(rows, "Word count")->detail, "");      // no default
    // Commands that cannot run now (nothing to reload) are listed all the same.
    ASSERT_NE(row_labelled(rows, "Reload from disk (discard my edits)"), nullptr);

    EXPECT_EQ(row_labelled(rows, "Heading 3")->action,
              OverlayAction(act::RunCommand{CommandRef{CommandKind::Heading, 3}}));
    EXPECT_EQ(row_labelled(rows, "Save")->action,
              OverlayAction(act::RunCommand{CommandRef{CommandKind::Save, 0}}));
}

TEST(CommandRows, TypedQueryOrdersByScoreKeepingTableOrderOnTies) {
    // "save" scores 48 against Save and 47 against the longer "Save as…";
    // nothing else holds s, a, v, e in order.
    EXPECT_EQ(labels(command_rows("save", {}, ov::CommandPalette{})),
              (std::vector<std::string>{"Save", "Save as…"}));
    // The six headings score alike (83) and keep table order; "Jump to
    // heading" matches after a gap and comes last.
    EXPECT_EQ(labels(command_rows("heading", {}, ov::CommandPalette{})),
              (std::vector<std::string>{"Heading 1", "Heading 2", "Heading 3", "Heading 4",
                                        "Heading 5", "Heading 6", "Jump to heading"}));
    EXPECT_TRUE(command_rows("xyzzy", {}, ov::CommandPalette{}).empty());
}

TEST(CommandRows, HeadingLevelListsTheSixHeadingCommands) {
    EXPECT_EQ(labels(command_rows("", {}, ov::HeadingLevel{})),
              (std::vector<std::string>{"Heading 1", "Heading 2", "Heading 3", "Heading 4",
                                        "Heading 5", "Heading 6"}));
    EXPECT_EQ(labels(command_rows("4", {}, ov::HeadingLevel{})),
              (std::vector<std::string>{"Heading 4"}));
}

TEST(CommandRows, KeyboardShortcutsEditTheCommandById) {
    auto rows = command_rows("", {{"bold", ""}}, ov::KeyboardShortcuts{});
    ASSERT_EQ(rows.size(), kCommandCount);
    const OverlayEntry* bold = row_labelled(rows, "Bold");
    EXPECT_EQ(bold->action, OverlayAction(act::EditShortcut{"bold"}));
    EXPECT_EQ(bold->detail, "");
}

TEST(CommandRows, RefreshFillsTheOpenPaletteAtOnceAndResetsTheSelection) {
    ShellHarness h;
    h.app.config.settings.keymap = {{"save", "F5"}};
    h.app.modal.overlay = overlay_of(ov::CommandPalette{}, "save");
    h.app.modal.overlay->selected = 7;
    h.app.modal.overlay->top = 3;
    refresh_overlay(enter(h.app).shell());
    const Overlay& o = *h.app.modal.overlay;
    EXPECT_EQ(labels(o.items), (std::vector<std::string>{"Save", "Save as…"}));
    EXPECT_EQ(o.items[0].detail, "F5");
    EXPECT_EQ(o.selected, 0u);
    EXPECT_EQ(o.top, 0u);
    EXPECT_FALSE(o.searching);
    EXPECT_TRUE(h.services.tasks.empty());
}

TEST(RefreshOverlay, KindsWithoutRowsStayEmptyAndNoOverlayIsANoOp) {
    ShellHarness h;
    refresh_overlay(enter(h.app).shell());  // nothing open
    EXPECT_FALSE(h.app.modal.overlay);
    for (OverlayKind k : {OverlayKind(ov::GoToLine{}), OverlayKind(ov::SettingsPage{}),
                          OverlayKind(ov::NewNote{}), OverlayKind(ov::UnsavedExit{})}) {
        open(h.app, k, "12");
        EXPECT_TRUE(h.app.modal.overlay->items.empty());
        EXPECT_FALSE(h.app.modal.overlay->searching);
    }
    EXPECT_TRUE(h.services.tasks.empty());
}

TEST(RecentRows, LeaveOutTheWorkspaceMissingFoldersAndNonMatches) {
    TempFolder tmp;
    tmp.make_folder("notes");
    tmp.make_folder("work/docs");
    tmp.write("file.md", "x");
    const std::vector<std::string> folders = {tmp.at("notes"), tmp.at("gone"), tmp.at("file.md"),
                                              tmp.at("work/docs/"), "/"};
    const std::optional<std::string> workspace = tmp.at("work") + "//docs";  // same by components
    auto rows = recent_rows(folders, "", workspace, folder_exists_on_disk);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "notes");
    EXPECT_EQ(rows[0].detail, tmp.at("notes"));
    EXPECT_EQ(rows[0].action, OverlayAction(act::OpenRecentFolder{tmp.at("notes")}));
    EXPECT_EQ(rows[1].label, "/");  // no last name: the whole path

    const FolderExists all = [](const std::string&) { return true; };
    EXPECT_EQ(labels(recent_rows(std::vector<std::string>{"/x/notes", "/x/work"}, "nts",
                                 std::nullopt, all)),
              (std::vector<std::string>{"notes"}));
    // Without a workspace the folder it would have been is listed too, in stored order.
    EXPECT_EQ(labels(recent_rows(folders, "", std::nullopt, folder_exists_on_disk)),
              (std::vector<std::string>{"notes", "docs", "/"}));
}

TEST(RecentRows, AreCheckedOnTheSearchThreadNotAtTheKeystroke) {
    TempFolder tmp;
    tmp.make_folder("a");
    ShellHarness h;
    h.app.workspace.recent_folders = {tmp.at("a"), tmp.at("missing")};
    open(h.app, ov::OpenRecent{});
    // Nothing was looked up yet: the check waits in the held search task.
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
    EXPECT_TRUE(h.app.modal.overlay->searching);
    ASSERT_EQ(h.services.tasks.size(), 1u);
    settle_searches(h);
    EXPECT_EQ(labels(h.app.modal.overlay->items), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(h.app.modal.overlay->searching);
}

TEST(RecentRows, ASupersededWalkStopsBeforeTheNextFolder) {
    auto counter = std::make_shared<std::atomic<uint64_t>>(4);
    int checks = 0;
    RecentRequest r{{}, "", {"/a", "/b", "/c"}, std::nullopt, counter, 4, [&](const std::string&) {
                        ++checks;
                        counter->store(5);  // a newer keystroke while this folder was checked
                        return true;
                    }};
    EXPECT_FALSE(recent_folder_rows(r).has_value());
    EXPECT_EQ(checks, 1);
}

TEST(FontRows, FamiliesOnceEachInListOrderCappedAndFiltered) {
    std::vector<std::string> families = {"DejaVu Sans", "DejaVu Sans", "DejaVu Serif", "Noto Sans"};
    for (int i = 0; i < 150; ++i) families.push_back("Zz Font " + std::to_string(1000 + i));
    auto rows = font_rows(families, "", SettingKey::EditorFont);
    ASSERT_EQ(rows.size(), kFontRows);
    EXPECT_EQ(rows[0].label, "DejaVu Sans");
    EXPECT_EQ(rows[1].label, "DejaVu Serif");
    EXPECT_EQ(rows[2].label, "Noto Sans");
    EXPECT_EQ(rows[2].detail, "");
    EXPECT_EQ(rows[2].action, OverlayAction(act::SetFont{SettingKey::EditorFont, "Noto Sans"}));

    EXPECT_EQ(labels(font_rows(families, "dvs", SettingKey::CodeFont)),
              (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif"}));
    EXPECT_EQ(font_rows(families, "noto", SettingKey::InterfaceFont)[0].action,
              OverlayAction(act::SetFont{SettingKey::InterfaceFont, "Noto Sans"}));
    // A key that is not a font setting lists nothing.
    EXPECT_TRUE(font_rows(families, "", SettingKey::FontSize).empty());
}

TEST(FontRows, TheChooserTakesTheLoadedFamilies) {
    ShellHarness h;
    h.app.modal.font_families = {"Alpha", "Beta"};
    open(h.app, ov::ChooseFont{SettingKey::CodeFont}, "b");
    EXPECT_EQ(labels(h.app.modal.overlay->items), (std::vector<std::string>{"Beta"}));
}

}  // namespace
}  // namespace tsry
