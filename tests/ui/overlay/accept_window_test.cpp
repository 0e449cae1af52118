// label: window
// links: tsry_journey
// The real program on an X server of the test's own, driven by xdotool: a
// command run from the palette, a file opened by a fuzzy query, replace all
// undone in one step, and the answers of the unsaved-changes dialog of a
// tab. Autosave is off so that only the answers write; every file dialog is
// cancelled. Screenshots are left in the build folder for people to look at
// (window-accept-*.png).
#include <gtest/gtest.h>

#include "support/journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

const std::string kCats = "# Cats\n\nThe cat sat. A cat ran. Cat food.\n";

class AcceptJourney : public JourneyTest {
  public:
    void SetUp() override {
        JourneyTest::SetUp();
        write_file(j.app("settings.toml"), "autosave = false\n");
        write_file(j.work("a.md"), kCats);
        write_file(j.work("today.md"), "# Today\n");
        write_file(j.work("plan.md"), "# Plan\n");
        ASSERT_TRUE(j.start({j.work("a.md")})) << j.problem();
        xdotool({"windowsize", "--sync", j.window(), "1000", "640"});
        ASSERT_EQ(j.wait_title(titled("a.md")), titled("a.md"));
        ASSERT_TRUE(wait_until([&] { return j.settled().width == 1000; }));
    }

    std::string file(const std::string& name) { return read_file(j.work(name)); }

    // A screenshot of the window, kept in the build folder.
    Picture screenshot(const std::string& name) {
        Picture p = j.screenshot(name);
        keep_picture(j.last_screenshot(), "window-accept-" + name + ".png");
        return p;
    }
};

TEST_F(AcceptJourney, PaletteRunsWordCount) {
    const Picture before = screenshot("before-palette");
    ASSERT_GT(before.width, 600);
    j.keys({"ctrl+shift+p"});
    j.type("word count");
    j.wait_picture([&](const Picture& p) { return p.changed_in_band(before, 60, 400) > 2000; });
    const Picture palette = screenshot("palette");
    EXPECT_GT(palette.changed_in_band(before, 60, 400), 2000) << "no palette over the text";
    j.keys({"Return"});
    // The palette is gone and the status bar, at the bottom, has the count.
    const auto counted = [&](const Picture& p) {
        return p.changed_in_band(before, 60, p.height - 40) < 200 &&
               p.changed_in_band(before, p.height - 24, p.height) > 20;
    };
    j.wait_picture(counted);
    const Picture after = screenshot("word-count");
    EXPECT_LT(after.changed_in_band(before, 60, after.height - 40), 200);
    EXPECT_GT(after.changed_in_band(before, after.height - 24, after.height), 20)
        << "nothing new in the status bar";
    EXPECT_EQ(j.title(), titled("a.md")) << "the text is unchanged";
}

TEST_F(AcceptJourney, QuickOpenByAFuzzyQuery) {
    j.keys({"ctrl+p"});
    j.type("tdy");
    j.settled();  // the rows of the query have come
    screenshot("go-to-file");
    j.keys({"Return"});
    EXPECT_EQ(j.wait_title(titled("today.md")), titled("today.md"));
}

TEST_F(AcceptJourney, ReplaceAllThenOneUndo) {
    j.keys({"ctrl+h"});
    j.type("cat");
    j.keys({"Tab"});
    j.type("dog");
    j.settled();  // the matches have been found
    screenshot("find-replace");
    j.keys({"ctrl+Return"});
    EXPECT_EQ(j.wait_title("\u25cf " + titled("a.md")), "\u25cf " + titled("a.md"));
    j.keys({"Escape", "ctrl+s"});
    const std::string replaced = "# dogs\n\nThe dog sat. A dog ran. dog food.\n";
    EXPECT_EQ(shown(wait_for_text(j.work("a.md"), replaced)), shown(replaced));

    j.keys({"ctrl+z", "ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("a.md"), kCats)), shown(kCats));
    EXPECT_EQ(j.wait_title(titled("a.md")), titled("a.md"));
}

TEST_F(AcceptJourney, ClosingADirtyTabAnswersEachButton) {
    j.type("1");
    ASSERT_EQ(j.wait_title("\u25cf " + titled("a.md")), "\u25cf " + titled("a.md"));

    // Cancel: the tab stays with its edit.
    const Picture dirty = j.settled();
    j.keys({"ctrl+w"});
    j.wait_picture([&](const Picture& p) { return p.changed_in_band(dirty, 0, p.height) > 200; });
    screenshot("unsaved-close");
    j.keys({"Escape"});
    EXPECT_EQ(j.title(), "\u25cf " + titled("a.md"));
    EXPECT_EQ(file("a.md"), kCats);

    // Don't save: the tab closes and the file keeps its text.
    j.keys({"ctrl+w", "d"});
    EXPECT_TRUE(wait_until([&] { return j.title().find("a.md") == std::string::npos; }))
        << j.title();
    EXPECT_EQ(file("a.md"), kCats);

    // Save: reopened and edited again, the answer writes the file, then closes.
    j.keys({"ctrl+p"});
    j.type("a.md");
    j.settled();
    j.keys({"Return"});
    ASSERT_EQ(j.wait_title(titled("a.md")), titled("a.md"));
    j.type("2");
    j.keys({"ctrl+w", "s"});
    EXPECT_EQ(shown(wait_for_text(j.work("a.md"), "2" + kCats)), shown("2" + kCats));
    EXPECT_TRUE(wait_until([&] { return j.title().find("a.md") == std::string::npos; }))
        << j.title();
}

}  // namespace
}  // namespace tsry::journey
