// label: window
// links: tsry_journey
// The real program on an X server of the test's own, driven by xdotool: a
// note typed and saved through the real save dialog, the file changed by
// another program while the note is clean (reloaded as it is) and while it
// has edits (the banner, then Ctrl+R loads the disk text).
#include <gtest/gtest.h>

#include "support/journey.h"

namespace tsry::journey {
namespace {

void sed_in_place(const std::string& expression, const std::string& file) {
    int rc = 0;
    tool({"/usr/bin/sed", "-i", expression, file}, &rc);
    ASSERT_EQ(rc, 0);
}

class SaveAndReload : public JourneyTest {};

TEST_F(SaveAndReload, NoteSavedThroughTheDialogThenChangedOutside) {
    // Autosave off, so that edits stay unsaved; the real zenity, not the
    // stand-in.
    write_file(j.app("settings.toml"), "autosave = false\n");
    ASSERT_TRUE(j.start({}, {"PATH=/usr/local/bin:/usr/bin:/bin"})) << j.problem();
    j.type("hello note");
    EXPECT_EQ(j.wait_title("\u25cf Untitled.md \u2014 Tessary"),
              "\u25cf Untitled.md \u2014 Tessary");

    // Ctrl+S on the untitled note: the save dialog; a name without an
    // extension is saved as a Markdown file.
    j.keys({"ctrl+s"});
    const std::string dialog = window_named("^Save as$", kDialogSeconds);
    ASSERT_FALSE(dialog.empty()) << "no save dialog";
    ASSERT_EQ(answer_file_dialog(display, dialog, j.work("first")), "");
    const std::string file = j.work("first.md");
    EXPECT_EQ(wait_for_text(file, "hello note"), "hello note");
    EXPECT_EQ(j.wait_title("first.md \u2014 Tessary"), "first.md \u2014 Tessary");

    // Changed outside while clean: the editor takes the new text as it is;
    // what is typed next is saved after it.
    Picture shown = j.settled();
    sed_in_place("s/hello/outside/", file);
    // The check reads it; the note shows the new text once it has.
    const auto changed = [&](const Picture& p) {
        return p.changed(shown, 0, 0, p.width, p.height) > 0;
    };
    ASSERT_TRUE(changed(j.wait_picture(changed))) << "the outside change never showed";
    j.keys({"ctrl+End"});
    j.type(" more");
    j.keys({"ctrl+s"});
    EXPECT_EQ(wait_for_text(file, "outside note more"), "outside note more");

    // Changed outside while edited: the edits stay and the banner offers the
    // disk version; Ctrl+R loads it.
    j.type(" mine");
    EXPECT_EQ(j.wait_title("\u25cf first.md \u2014 Tessary"), "\u25cf first.md \u2014 Tessary");
    shown = j.settled();
    sed_in_place("s/outside/third/", file);
    // The banner offering the disk version shows once the check has read it.
    ASSERT_TRUE(changed(j.wait_picture(changed))) << "no banner for the outside change";
    j.screenshot("disk-change-banner");
    keep_picture(j.last_screenshot(), "window-disk-change-banner.png");
    EXPECT_EQ(j.title(), "\u25cf first.md \u2014 Tessary");
    // Ctrl+R does nothing until the disk version has arrived: press it
    // until the edits are gone.
    std::string title;
    for (int i = 0; i < 20 && title != "first.md \u2014 Tessary"; ++i) {
        j.keys({"ctrl+r"});
        title = j.wait_title("first.md \u2014 Tessary", 500ms);
    }
    EXPECT_EQ(title, "first.md \u2014 Tessary");
    j.keys({"ctrl+End"});
    j.type(" end");
    j.keys({"ctrl+s"});
    EXPECT_EQ(wait_for_text(file, "third note more end"), "third note more end");

    ::kill(j.pid(), SIGTERM);
    EXPECT_NE(j.wait_for_exit(5s), -1) << "did not end on SIGTERM";
}

}  // namespace
}  // namespace tsry::journey
