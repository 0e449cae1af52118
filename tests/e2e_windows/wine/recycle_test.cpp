// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// A note deleted in the Windows program with the tree's own menu, as a user
// deletes one: under wine the Recycle Bin is the freedesktop Trash of the
// user's data folder, so the note lands there with its .trashinfo, and
// leaves its folder and the tree. Without that folder wine would delete the
// note for good: it stays, and the status line says why.
#include <gtest/gtest.h>

#include <regex>

#include "support/journey_layout.h"
#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

// Where the user's data folder is: the one XDG_DATA_HOME names, else
// ~/.local/share.
struct DataFolder {
    const char* name;
    std::vector<std::string> env;  // changes to the journey's environment
    const char* folder;            // beneath the journey's folder
};
void PrintTo(const DataFolder& d, std::ostream* out) {
    *out << d.name;
}

class WindowsRecycle : public WineJourneyTest, public ::testing::WithParamInterface<DataFolder> {
  public:
    // The tree row of the entry as the layout lists the workspace.
    static std::optional<Rect> tree_row(HeadlessLayout& layout, const std::string& path) {
        return layout.region<hit::TreeEntry>(
            [&](const hit::TreeEntry& e) { return e.path == path; });
    }
};

TEST_P(WindowsRecycle, ANoteDeletedFromTheTreeIsInTheTrash) {
    const DataFolder& data = GetParam();
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("keep.md"), "# Keep\n");
    // A name with a space and a letter beyond ASCII.
    const std::string name = "old note \u00e9.md";
    write_file(j->work(name), "# Gone\n\nTo the bin.\n");
    // Wine's Recycle Bin is the Trash in the user's data folder, which
    // must exist: without it wine deletes for good.
    std::filesystem::create_directories(j->dir.at(data.folder));
    // The note's folder becomes the workspace: the tree lists both notes.
    ASSERT_TRUE(j->start({windows_path(j->work("keep.md"))}, data.env)) << j->problem();
    ASSERT_EQ(j->wait_title(titled("keep.md"), 30s), titled("keep.md"));
    // The notes' rows as the layout lists them. (The folder's own row
    // differs: its "\u25be" falls back to another font under wine.)
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.open_folder(j->work());
    const auto gone = tree_row(layout, name);
    const auto keep = tree_row(layout, "keep.md");
    ASSERT_TRUE(gone && keep) << "the layout lists no notes";
    // Both rows, whichever is first.
    const int32_t top = std::min(gone->y, keep->y);
    const int32_t bottom = std::max(gone->y + int32_t(gone->h), keep->y + int32_t(keep->h));
    const Rect rows{gone->x, top, gone->w, uint32_t(bottom - top)};
    ASSERT_TRUE(layout.shown(*j, rows, 30s)) << "the tree lists other rows than the layout";

    // Right-click on the row, the menu's delete row, the dialog's button.
    const Spot at = centre(*gone);
    j->click(at.x, at.y, 3);
    layout.click(at, MouseButton::Right);
    const auto item = layout.chrome<chrome::MenuCommand>(
        [](const chrome::MenuCommand& m) { return m.kind == CommandKind::DeleteFile; });
    ASSERT_TRUE(item) << "no delete row in the tree's menu";
    ASSERT_TRUE(layout.shown(*j, *item)) << "the tree's menu did not open";
    j->screenshot("tree-menu");
    const Spot choose = centre(*item);
    j->click(choose.x, choose.y);
    layout.click(choose);
    const auto button = layout.chrome<chrome::DialogButton>(
        [](const chrome::DialogButton& b) { return b.action == DialogAction::Enter; });
    ASSERT_TRUE(button) << "the layout shows no dialog";
    ASSERT_TRUE(layout.shown(*j, *button)) << "the dialog did not open";
    j->screenshot("asked");
    keep_picture(j->last_screenshot(), "windows-delete-asked.png");
    const Spot yes = centre(*button);
    j->click(yes.x, yes.y);

    // In the Trash with the record of where it came from.
    const std::string trash = j->dir.at(data.folder) + "/Trash";
    const std::string trashed = trash + "/files/" + name;
    const std::string info = trash + "/info/" + name + ".trashinfo";
    EXPECT_TRUE(wait_until([&] { return file_exists(trashed) && file_exists(info); }, 30s))
        << "the note is not in the Trash";
    EXPECT_EQ(shown(read_file(trashed)), "# Gone\\n\\nTo the bin.\\n");
    const std::string record = read_file(info);
    EXPECT_EQ(record.rfind("[Trash Info]\n", 0), 0u) << record;
    // The path as a URL's path: its space and its UTF-8 bytes escaped.
    EXPECT_NE(record.find("\nPath=" + j->work("old%20note%20%C3%A9.md") + "\n"), std::string::npos)
        << record;
    EXPECT_TRUE(
        std::regex_search(record, std::regex(R"(\nDeletionDate=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n)")))
        << record;
    // Gone from its folder and from the tree, which lists keep.md alone.
    EXPECT_FALSE(file_exists(j->work(name)));
    HeadlessLayout after;
    after.resize(1280, 800);
    after.open_folder(j->work());
    ASSERT_TRUE(tree_row(after, "keep.md"));
    EXPECT_FALSE(tree_row(after, name));
    EXPECT_TRUE(after.shown(*j, rows, 30s)) << "the tree does not list keep.md alone";
    EXPECT_EQ(j->title(), titled("keep.md"));
    j->screenshot("deleted");
    keep_picture(j->last_screenshot(), "windows-deleted.png");
}

// Where the missing data folder is named: XDG_DATA_HOME, or .local/share in
// HOME. Beneath a file, so that nothing makes it meanwhile (wine's menu
// builder makes the data folder as the program starts).
struct MissingData {
    const char* name;
    const char* variable;  // set to the folder beneath "blocked"
    const char* below;     // the data folder beneath that
    std::vector<std::string> env;
};
void PrintTo(const MissingData& d, std::ostream* out) {
    *out << d.name;
}

class WindowsRecycleMissing : public WineJourneyTest,
                              public ::testing::WithParamInterface<MissingData> {};

// The user's data folder is missing, so wine has nowhere to make its
// Recycle Bin and would delete the note for good: the note is kept, the
// tree still lists it, and the status line says why.
TEST_P(WindowsRecycleMissing, ANoteIsKeptWhenThereIsNoRecycleBin) {
    const MissingData& missing = GetParam();
    write_file(j->app("settings.toml"), "autosave = false\n");
    const std::string name = "kept note \u00e9.md";
    write_file(j->work(name), "# Kept\n");
    write_file(j->work("open.md"), "# Open\n");
    write_file(j->dir.at("blocked"), "");
    std::vector<std::string> env = missing.env;
    env.push_back(std::string(missing.variable) + "=" + j->dir.at("blocked/folder"));
    const std::string data = j->dir.at("blocked/folder") + missing.below;
    ASSERT_TRUE(j->start({windows_path(j->work("open.md"))}, env)) << j->problem();
    ASSERT_EQ(j->wait_title(titled("open.md"), 30s), titled("open.md"));
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.open_folder(j->work());
    const auto row = WindowsRecycle::tree_row(layout, name);
    ASSERT_TRUE(row) << "the layout lists no note";
    ASSERT_TRUE(layout.shown(*j, *row, 30s)) << "the tree lists other rows than the layout";

    const Spot at = centre(*row);
    j->click(at.x, at.y, 3);
    layout.click(at, MouseButton::Right);
    const auto item = layout.chrome<chrome::MenuCommand>(
        [](const chrome::MenuCommand& m) { return m.kind == CommandKind::DeleteFile; });
    ASSERT_TRUE(item) << "no delete row in the tree's menu";
    ASSERT_TRUE(layout.shown(*j, *item)) << "the tree's menu did not open";
    const Spot choose = centre(*item);
    j->click(choose.x, choose.y);
    layout.click(choose);
    const auto button = layout.chrome<chrome::DialogButton>(
        [](const chrome::DialogButton& b) { return b.action == DialogAction::Enter; });
    ASSERT_TRUE(button) << "the layout shows no dialog";
    ASSERT_TRUE(layout.shown(*j, *button)) << "the dialog did not open";
    const Spot yes = centre(*button);
    j->click(yes.x, yes.y);
    // The layout's dialog goes as the program's does, without deleting its
    // note (the same file).
    layout.app().modal.overlay.reset();

    // The note's path as Windows writes it (the storage's extended form is
    // never shown).
    const std::string path = windows_path(j->work(name));
    const std::string why = "Cannot move " + path +
                            " to the Recycle Bin: the folder that holds the Recycle Bin, " +
                            windows_path(data) + ", is missing. It was not deleted.";
    EXPECT_TRUE(layout.status_shown(*j, why, 30s)) << "the status line does not say why";
    j->screenshot("kept");
    keep_picture(j->last_screenshot(), "windows-delete-no-bin.png");
    EXPECT_EQ(read_file(j->work(name)), "# Kept\n");
    EXPECT_TRUE(layout.shown(*j, *row, 30s)) << "the tree no longer lists the note";
}

INSTANTIATE_TEST_SUITE_P(
    DataFolders, WindowsRecycleMissing,
    ::testing::Values(MissingData{"Named", "XDG_DATA_HOME", "", {}},
                      MissingData{"InTheHome", "HOME", "/.local/share", {"XDG_DATA_HOME"}}),
    [](const ::testing::TestParamInfo<MissingData>& param) {
        return std::string(param.param.name);
    });

INSTANTIATE_TEST_SUITE_P(
    DataFolders, WindowsRecycle,
    ::testing::Values(DataFolder{"Named", {}, "data"},
                      DataFolder{"InTheHome", {"XDG_DATA_HOME"}, "home/.local/share"}),
    [](const ::testing::TestParamInfo<DataFolder>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace tsry::journey
