// label: e2e
// links: tsry_shell tsry_journey
// A folder of notes as a workspace: the tree lists it, a click opens a note,
// Ctrl+P goes to a file by a few of its letters, the workspace search opens
// a note at its match, and the tree's menu creates, renames and deletes a
// note (into the Trash of the journey's XDG_DATA_HOME).
#include <gtest/gtest.h>

#include "support/journey.h"
#include "support/journey_layout.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

class Workspace : public JourneyTest {
  public:
    // The tree row of the entry as the layout lists the workspace now.
    static std::optional<Rect> tree_row(HeadlessLayout& layout, const std::string& path) {
        return layout.region<hit::TreeEntry>(
            [&](const hit::TreeEntry& e) { return e.path == path; });
    }
    // Right-clicks the entry's row in the window and in the layout, then
    // clicks the menu's row for the command once the window shows the menu.
    // The layout's tree is listed afresh from the disk first.
    void tree_menu(const std::string& path, CommandKind kind, HeadlessLayout& layout) {
        const auto row = tree_row(layout, path);
        ASSERT_TRUE(row) << "the layout lists no " << path;
        const Spot at = centre(*row);
        j.click(at.x, at.y, 3);
        layout.click(at, MouseButton::Right);
        const auto item = layout.chrome<chrome::MenuCommand>(
            [&](const chrome::MenuCommand& m) { return m.kind == kind; });
        ASSERT_TRUE(item) << "no row for the command in the tree's menu";
        ASSERT_TRUE(layout.shown(j, *item)) << "the tree's menu did not open";
        const Spot choose = centre(*item);
        j.click(choose.x, choose.y);
        layout.click(choose);
    }
    // Waits until the window shows the open dialog as the layout does.
    void dialog_shown(HeadlessLayout& layout) {
        const auto button = layout.chrome<chrome::DialogButton>();
        ASSERT_TRUE(button) << "the layout shows no dialog";
        ASSERT_TRUE(layout.shown(j, *button)) << "the dialog did not open";
    }
};

TEST_F(Workspace, TreeGoToFileSearchAndTheTreeMenu) {
    write_file(j.work("alpha.md"), "# Alpha\n\nThe first note.\n");
    write_file(j.work("beta.md"), "# Beta\n\nThe second note.\n");
    j.dir.make_folder("work/ideas");
    write_file(j.work("ideas/gamma.md"), "# Gamma\n\nSome words, then zeppelin, then more.\n");
    ASSERT_TRUE(j.start()) << j.problem();

    // Open folder with the dialog's answer: the tree lists the folder as
    // the program's own layout does.
    j.answer_dialog(j.work());
    j.keys({"ctrl+o"});
    HeadlessLayout layout;
    layout.open_folder(j.work());
    ASSERT_TRUE(layout.app().frame.tree_rect);
    EXPECT_TRUE(layout.shown(j, *layout.app().frame.tree_rect))
        << "the tree differs from the layout's";
    j.screenshot("tree");

    // A click on a row opens its note.
    const auto alpha = tree_row(layout, "alpha.md");
    ASSERT_TRUE(alpha);
    const Spot at = centre(*alpha);
    j.click(at.x, at.y);
    EXPECT_EQ(j.wait_title(titled("alpha.md")), titled("alpha.md"));

    // The tree's menu: a new note beside the clicked one, opened at once.
    {
        HeadlessLayout now;
        now.open_folder(j.work());
        tree_menu("alpha.md", CommandKind::CreateFile, now);
        dialog_shown(now);
        j.type("fresh\n");
        EXPECT_EQ(j.wait_title(titled("fresh.md")), titled("fresh.md"));
        EXPECT_TRUE(file_exists(j.work("fresh.md")));
    }
    // Renamed: the open tab follows the file.
    {
        HeadlessLayout now;
        now.open_folder(j.work());
        tree_menu("fresh.md", CommandKind::RenameFile, now);
        dialog_shown(now);
        j.keys({"ctrl+a"});
        j.type("renamed.md\n");
        EXPECT_EQ(j.wait_title(titled("renamed.md")), titled("renamed.md"));
        EXPECT_TRUE(wait_until([&] { return file_exists(j.work("renamed.md")); }));
        EXPECT_FALSE(file_exists(j.work("fresh.md")));
    }
    // Deleted: into the Trash with the record of where it came from; its
    // tab closes.
    {
        HeadlessLayout now;
        now.open_folder(j.work());
        tree_menu("renamed.md", CommandKind::DeleteFile, now);
        dialog_shown(now);
        j.keys({"Return"});
        const std::string trashed = j.dir.at("data/Trash/files/renamed.md");
        const std::string info = j.dir.at("data/Trash/info/renamed.md.trashinfo");
        EXPECT_TRUE(wait_until([&] { return file_exists(trashed) && file_exists(info); }))
            << "the note is not in the Trash";
        EXPECT_FALSE(file_exists(j.work("renamed.md")));
        const std::string record = read_file(info);
        EXPECT_NE(record.find("[Trash Info]"), std::string::npos) << record;
        EXPECT_NE(record.find("Path=" + j.work("renamed.md")), std::string::npos) << record;
        EXPECT_NE(record.find("DeletionDate="), std::string::npos) << record;
        EXPECT_EQ(j.wait_title(titled("alpha.md")), titled("alpha.md"));
    }

    // Ctrl+P with a few letters of a name: Enter opens the first row.
    layout.click(at);
    layout.run(CommandKind::QuickOpen);
    layout.type_in_overlay("bta");
    const auto first =
        layout.region<hit::OverlayItem>([](const hit::OverlayItem& r) { return r.row == 0; });
    ASSERT_TRUE(first) << "the layout finds no file for the query";
    j.keys({"ctrl+p"});
    j.type("bta");
    EXPECT_TRUE(layout.shown(j, *first)) << "the window does not list beta.md first";
    j.keys({"Return"});
    EXPECT_EQ(j.wait_title(titled("beta.md")), titled("beta.md"));
    layout.key("Enter");

    // The workspace search finds the word in a note of a subfolder; its row
    // opens the note with the caret at the match.
    layout.run(CommandKind::FolderSearch);
    layout.type_in_overlay("zeppelin");
    const auto hit_row =
        layout.region<hit::OverlayItem>([](const hit::OverlayItem& r) { return r.row == 0; });
    ASSERT_TRUE(hit_row) << "the layout finds no match";
    j.keys({"ctrl+shift+f"});
    j.type("zeppelin");
    EXPECT_TRUE(layout.shown(j, *hit_row)) << "the window does not list the match";
    j.keys({"Return"});
    EXPECT_EQ(j.wait_title(titled("gamma.md")), titled("gamma.md"));
    layout.key("Enter");
    ASSERT_EQ(layout.doc(layout.app().tabs.documents.rbegin()->first).buffer.cursor,
              std::string("# Gamma\n\nSome words, then ").size());
    // The caret's place as the status bar shows it (its right half).
    const Picture want = layout.picture();
    const Rect place{want.width / 2, want.height - 28, uint32_t(want.width / 2), 28};
    EXPECT_TRUE(layout.shown(j, place)) << "the caret is not at the match";
    j.screenshot("at-the-match");
}

}  // namespace
}  // namespace tsry::journey
