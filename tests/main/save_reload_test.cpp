// label: window
// The real program on the test run's X server, driven by xdotool: a note
// typed and saved through the real save dialog, the file changed by another
// program while the note is clean (reloaded as it is) and while it has edits
// (the banner, then Ctrl+R loads the disk text).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/program_window.h"
#include "support/temp_folder.h"

namespace tsry::testing {
namespace {

void sed_in_place(const std::string& expression, const std::string& file) {
    int rc = 0;
    run_output({"/usr/bin/sed", "-i", expression, file}, &rc);
    ASSERT_EQ(rc, 0);
}

TEST(SaveAndReload, NoteSavedThroughTheDialogThenChangedOutside) {
    TempFolder dir;
    // The program keeps settings.toml beside itself: a copy of it in the
    // test's folder, with autosave off so that edits stay unsaved.
    std::filesystem::create_directories(dir.at("bin"));
    std::filesystem::create_directories(dir.at("notes"));
    std::filesystem::copy_file(program_path(), dir.at("bin/tessary"));
    std::ofstream(dir.at("bin/settings.toml")) << "autosave = false\n";

    Child c = spawn({dir.at("bin/tessary")}, {"HOME=" + dir.path});
    ASSERT_GT(c.pid, 0);
    std::string win = window_of(c.pid);
    ASSERT_FALSE(win.empty()) << "window not found";
    auto focus = [&] {
        xdotool({"windowfocus", "--sync", win});
        xdotool({"mousemove", "--window", win, "640", "400"});
    };
    focus();
    xdotool({"type", "--delay", "20", "hello note"});
    EXPECT_EQ(wait_for_title(win, "\u25cf Untitled.md \u2014 Tessary"),
              "\u25cf Untitled.md \u2014 Tessary");

    // Ctrl+S on the untitled note: the save dialog; a name without an
    // extension is saved as a Markdown file.
    xdotool({"key", "ctrl+s"});
    std::string dialog = search_window({"--name", "^Save as$"});
    ASSERT_FALSE(dialog.empty()) << "no save dialog";
    xdotool({"windowfocus", "--sync", dialog});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "10", dir.at("notes/first")});
    xdotool({"key", "Return"});
    std::string file = dir.at("notes/first.md");
    EXPECT_EQ(wait_for_text(file, "hello note"), "hello note");
    EXPECT_EQ(wait_for_title(win, "first.md \u2014 Tessary"), "first.md \u2014 Tessary");

    // Changed outside while clean: the editor takes the new text as it is;
    // what is typed next is saved after it.
    sed_in_place("s/hello/outside/", file);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the check reads it
    focus();
    xdotool({"key", "ctrl+End"});
    xdotool({"type", "--delay", "20", " more"});
    xdotool({"key", "ctrl+s"});
    EXPECT_EQ(wait_for_text(file, "outside note more"), "outside note more");

    // Changed outside while edited: the edits stay and the banner offers the
    // disk version; Ctrl+R loads it.
    xdotool({"type", "--delay", "20", " mine"});
    EXPECT_EQ(wait_for_title(win, "\u25cf first.md \u2014 Tessary"),
              "\u25cf first.md \u2014 Tessary");
    sed_in_place("s/outside/third/", file);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    run_output({"/usr/bin/import", "-window", win,
                std::string(TSRY_BINARY_DIR) + "/window-disk-change-banner.png"});
    EXPECT_EQ(window_name(win), "\u25cf first.md \u2014 Tessary");
    // Ctrl+R does nothing until the disk version has arrived: press it
    // until the edits are gone.
    focus();
    std::string title;
    for (int i = 0; i < 20 && title != "first.md \u2014 Tessary"; ++i) {
        xdotool({"key", "ctrl+r"});
        title = wait_for_title(win, "first.md \u2014 Tessary", std::chrono::milliseconds(500));
    }
    EXPECT_EQ(title, "first.md \u2014 Tessary");
    xdotool({"key", "ctrl+End"});
    xdotool({"type", "--delay", "20", " end"});
    xdotool({"key", "ctrl+s"});
    EXPECT_EQ(wait_for_text(file, "third note more end"), "third note more end");

    EXPECT_NE(stop_child(c, SIGTERM), -1);
    read_all(c.out_fd);
    read_all(c.err_fd);
}

}  // namespace
}  // namespace tsry::testing
