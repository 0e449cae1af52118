// label: e2e
// links: tsry_shell tsry_journey
// A note changed by another program while it is open: clean, the editor takes
// the new text; with edits, the banner offers the disk version, Ctrl+R loads
// it and Ctrl+S keeps the edits instead.
#include <gtest/gtest.h>

#include "support/journey.h"
#include "support/journey_layout.h"

namespace tsry::journey {
namespace {

const std::string kClean = "out.md \u2014 Tessary";
const std::string kDirty = "\u25cf out.md \u2014 Tessary";

class OutsideChange : public JourneyTest {
  public:
    void sed(const std::string& expression) {
        int rc = 0;
        tool({"/usr/bin/sed", "-i", expression, j.work("out.md")}, &rc);
        ASSERT_EQ(rc, 0);
    }
    // Waits until the window's panes area changed from the picture.
    bool pane_changes_from(const Picture& before) {
        return !j.wait_picture([&](const Picture& p) {
                     return p.changed(before, 0, 40, p.width, p.height - 80) > 0;
                 }).same(before, 0, 40, before.width, before.height - 80);
    }
};

TEST_F(OutsideChange, CleanFollowsDirtyShowsTheBannerReloadAndKeep) {
    // Autosave off, so that edits stay unsaved while the file changes.
    write_file(j.app("settings.toml"), "autosave = false\n");
    write_file(j.work("out.md"), "alpha\n");
    ASSERT_TRUE(j.start({j.work("out.md")})) << j.problem();
    ASSERT_EQ(j.wait_title(kClean), kClean);

    // Clean: the text follows the file. Typed after it, it is saved after it.
    Picture before = j.grab();
    sed("s/alpha/beta/");
    EXPECT_TRUE(pane_changes_from(before)) << "the window never showed the new text";
    j.keys({"ctrl+End"});
    j.type("one");
    j.keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("out.md"), "beta\none")), "beta\\none");
    EXPECT_EQ(j.wait_title(kClean), kClean);

    // With edits: the editor keeps them and shows the banner.
    j.type(" two");
    ASSERT_EQ(j.wait_title(kDirty), kDirty);
    before = j.grab();
    sed("s/beta/gamma/");
    EXPECT_TRUE(pane_changes_from(before)) << "no banner";
    j.screenshot("banner");
    EXPECT_EQ(j.title(), kDirty);
    // Ctrl+R loads the disk text.
    j.keys({"ctrl+r"});
    EXPECT_EQ(j.wait_title(kClean), kClean);
    j.keys({"ctrl+End"});
    j.type(" three");
    j.keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("out.md"), "gamma\none three")), "gamma\\none three");

    // Once more with edits; Ctrl+S keeps them over the disk text.
    j.type(" four");
    ASSERT_EQ(j.wait_title(kDirty), kDirty);
    before = j.grab();
    sed("s/gamma/delta/");
    EXPECT_TRUE(pane_changes_from(before)) << "no banner";
    j.keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("out.md"), "gamma\none three four")),
              "gamma\\none three four");
    EXPECT_EQ(j.wait_title(kClean), kClean);
}

}  // namespace
}  // namespace tsry::journey
