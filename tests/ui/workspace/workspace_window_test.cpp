// label: window
// links: tsry_journey
// The real program on an X server of the test's own, driven by xdotool: a
// folder opened through the stand-in zenity, the tree clicked through, files
// made and removed by another program and the tree following. A screenshot
// of the panels is left for people to look at
// (build/window-workspace-panels.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& file) {
    return file + " \u2014 Tessary";
}

class WorkspaceWindow : public JourneyTest {
  public:
    void click(int x, int y) {
        j.click(x, y);
        j.settled();
    }
    // Waits until the band of tree rows shows something else than it did.
    void tree_changes(const Picture& before) {
        j.wait_picture(
            [&](const Picture& p) { return p.changed_in_band(before, row_y(0) - 14, 600) > 0; },
            5s);
        j.settled();
    }
    // Tree rows are 28 pixels high from y = 30 + 76.
    static int row_y(int row) { return 106 + 28 * row + 14; }
};

TEST_F(WorkspaceWindow, TreeOpensFilesAndFollowsOutsideChanges) {
    write_file(j.app("settings.toml"), "autosave = false\n");
    std::filesystem::create_directories(j.work("daily"));
    write_file(j.work("alpha.md"), "# Alpha\n\n## First part\ntext\n\n## Second part\n");
    write_file(j.work("daily/today.md"), "# Today\n");
    // The folder picker answers with the notes folder at once.
    j.answer_dialog(j.work());
    ASSERT_TRUE(j.start()) << j.problem();
    xdotool({"windowsize", "--sync", j.window(), "1100", "700"});
    j.settled();

    // "Open folder…" in the empty tree.
    click(100, 30 + 60 + 36 + 16);
    ASSERT_TRUE(wait_until([&] { return j.calls("zenity").size() == 1; })) << "no folder picker";
    // Rows: daily, alpha.md.
    click(100, row_y(1));
    EXPECT_EQ(j.wait_title(titled("alpha.md")), titled("alpha.md"));
    click(100, row_y(0));  // daily opens: daily, daily/today.md, alpha.md
    click(100, row_y(1));
    EXPECT_EQ(j.wait_title(titled("today.md")), titled("today.md"));

    // Another program adds a note and removes alpha.md: the tree follows,
    // and the new note's row opens it.
    Picture before = j.settled();
    write_file(j.work("outside.md"), "# From outside\n");
    std::filesystem::remove(j.work("alpha.md"));
    tree_changes(before);
    click(100, row_y(2));  // daily, daily/today.md, outside.md
    EXPECT_EQ(j.wait_title(titled("outside.md")), titled("outside.md"));
    before = j.settled();
    std::filesystem::remove(j.work("outside.md"));
    tree_changes(before);
    click(100, row_y(2));  // nothing there any more
    EXPECT_EQ(j.title(), titled("outside.md"));

    // The panels with a note that has headings.
    click(100, row_y(1));
    EXPECT_EQ(j.wait_title(titled("today.md")), titled("today.md"));
    before = j.settled();
    write_file(j.work("daily/today.md"),
               "# Today\n\n## Morning\nnotes\n\n### Meeting with a rather long heading text\n\n"
               "## Evening\n");
    j.wait_picture([&](const Picture& p) { return p.changed(before, 0, 0, p.width, p.height) > 0; },
                   5s);
    j.move(600, 400);
    j.settled();
    j.screenshot("panels");
    keep_picture(j.last_screenshot(), "window-workspace-panels.png");

    ::kill(j.pid(), SIGTERM);
    EXPECT_NE(j.wait_for_exit(5s), -1) << "did not end on SIGTERM";
}

}  // namespace
}  // namespace tsry::journey
