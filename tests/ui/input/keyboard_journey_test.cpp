// label: window
// links: tsry_journey
// The real program on an X server of the test's own, driven by xdotool:
// typing, Enter continuing a list, undo and redo, Alt+F opening the File
// menu.
#include <gtest/gtest.h>

#include "support/journey.h"

namespace tsry::journey {
namespace {

class KeyboardJourney : public JourneyTest {
  public:
    void SetUp() override {
        JourneyTest::SetUp();
        // The save dialog answers with the note's path.
        j.answer_dialog(j.work("note.md"));
        ASSERT_TRUE(j.start()) << j.problem();
        // The configuration has arrived once settings.toml exists.
        ASSERT_TRUE(wait_until([&] { return file_exists(j.app("settings.toml")); }));
        j.settled();
    }

    // Saves with Ctrl+S and waits for the file to hold the text.
    bool saved_as(const std::string& want) {
        j.keys({"ctrl+s"});
        return wait_for_text(j.work("note.md"), want) == want;
    }
    std::string note() {
        return file_exists(j.work("note.md")) ? shown(read_file(j.work("note.md"))) : "(none)";
    }
    bool dirty() { return j.title().rfind("\u25cf ", 0) == 0; }
};

TEST_F(KeyboardJourney, TypingEnterUndoAndRedo) {
    j.type("- first\nsecond line");
    EXPECT_TRUE(wait_until([&] { return dirty(); })) << j.title();
    EXPECT_TRUE(saved_as("- first\n- second line")) << note();
    EXPECT_EQ(j.wait_title("note.md \u2014 Tessary"), "note.md \u2014 Tessary");

    j.keys({"ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z"});
    EXPECT_TRUE(saved_as("- first\n- second")) << note();
    j.keys({"ctrl+y", "ctrl+y"});
    EXPECT_TRUE(saved_as("- first\n- second l")) << note();
}

// Pixels of the band below the File title, every fourth row and column,
// that differ between the pictures.
int changed_below_file_title(const Picture& a, const Picture& b) {
    int changed = 0;
    for (int y = 40; y < 300; y += 4)
        for (int x = 12; x < 200; x += 4) changed += a.at(x, y) != b.at(x, y);
    return changed;
}

TEST_F(KeyboardJourney, AltFOpensTheFileMenu) {
    const Picture before = j.settled();
    ASSERT_GT(before.width, 300);
    j.keys({"alt+f"});
    j.wait_picture([&](const Picture& p) {
        return p.width == before.width && changed_below_file_title(p, before) > 1000;
    });
    const Picture open = j.screenshot("file-menu");
    keep_picture(j.last_screenshot(), "window-file-menu.png");
    ASSERT_EQ(open.width, before.width);
    // The popup lies below the File title, at the left of the window.
    EXPECT_GT(changed_below_file_title(open, before), 1000) << "no popup under the File title";

    j.keys({"Escape"});
    const Picture closed =
        j.wait_picture([&](const Picture& p) { return changed_below_file_title(p, before) < 50; });
    EXPECT_LT(changed_below_file_title(closed, before), 50);
    j.type("x");  // the editor has the keys again
    EXPECT_TRUE(wait_until([&] { return dirty(); })) << j.title();
}

}  // namespace
}  // namespace tsry::journey
