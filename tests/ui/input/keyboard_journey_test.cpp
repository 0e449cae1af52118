// label: window
// The real program under the X server of the test run, driven by xdotool:
// typing, Enter continuing a list, undo and redo, Alt+F opening the File
// menu. The program runs from a copy in a temporary folder (its settings
// and session files land there), with stand-ins for zenity and xdg-open
// first on PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/process.h"
#include "support/program_window.h"
#include "support/temp_folder.h"

namespace tsry::testing {
namespace {

using namespace std::chrono_literals;

class KeyboardJourney : public ::testing::Test {
  public:
    void SetUp() override {
        std::filesystem::copy_file(program_path(), dir_.at("tessary"));
        dir_.make_folder("bin");
        // The save dialog answers with a fixed path; the opener records.
        dir_.write("bin/zenity", "#!/bin/sh\nprintf '%s\\n' '" + dir_.at("note.md") + "'\n");
        dir_.write("bin/xdg-open",
                   "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + dir_.at("opened.txt") + "'\n");
        ::chmod(dir_.at("bin/zenity").c_str(), 0755);
        ::chmod(dir_.at("bin/xdg-open").c_str(), 0755);
        std::string path = dir_.at("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
        child_ = spawn({dir_.at("tessary")}, {"PATH=" + path, "TSRY_SCALE"});
        ASSERT_GT(child_.pid, 0);
        window_ = window_of(child_.pid, 15);
        ASSERT_FALSE(window_.empty()) << "window not found";
        xdotool({"windowfocus", "--sync", window_});
        // The configuration has arrived once settings.toml exists.
        ASSERT_TRUE(wait_for([&] { return dir_.exists("settings.toml"); }));
        std::this_thread::sleep_for(300ms);
    }
    void TearDown() override { stop_child(child_, SIGKILL); }

    void keys(const std::vector<std::string>& names) { xdo_keys(names, 40); }
    void type(const std::string& text) { xdo_type(text, 40); }
    // Saves with Ctrl+S and waits for the file to hold the text.
    bool saved_as(const std::string& want) {
        keys({"ctrl+s"});
        return wait_for([&] { return dir_.exists("note.md") && dir_.read("note.md") == want; });
    }
    std::string note() {
        if (!dir_.exists("note.md")) return "(none)";
        std::string s;
        for (char c : dir_.read("note.md")) s += c == '\n' ? std::string("\\n") : std::string(1, c);
        return s;
    }
    std::string title() { return run_output({"/usr/bin/xdotool", "getwindowname", window_}); }

    Picture screenshot(const std::string& png) {
        return screenshot_window(window_, png, png + ".ppm");
    }

    TempFolder dir_;
    Child child_;
    std::string window_;
};

TEST_F(KeyboardJourney, TypingEnterUndoAndRedo) {
    type("- first");
    keys({"Return"});
    type("second line");
    EXPECT_TRUE(wait_for([&] { return title().rfind("\u25cf ", 0) == 0; })) << title();
    EXPECT_TRUE(saved_as("- first\n- second line")) << note();
    EXPECT_TRUE(wait_for([&] { return title() == "note.md \u2014 Tessary\n"; })) << title();

    keys({"ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z"});
    EXPECT_TRUE(saved_as("- first\n- second")) << note();
    keys({"ctrl+y", "ctrl+y"});
    EXPECT_TRUE(saved_as("- first\n- second l")) << note();
}

TEST_F(KeyboardJourney, AltFOpensTheFileMenu) {
    Picture before = screenshot(dir_.at("before.png"));
    keys({"alt+f"});
    std::this_thread::sleep_for(500ms);
    std::string shot = std::string(TSRY_BINARY_DIR) + "/window-file-menu.png";
    Picture open = screenshot(shot);
    ASSERT_GT(open.width, 300);
    ASSERT_EQ(open.width, before.width);
    // The popup lies below the File title, at the left of the window.
    int changed = 0;
    for (int y = 40; y < 300; y += 4)
        for (int x = 12; x < 200; x += 4) changed += open.at(x, y) != before.at(x, y);
    EXPECT_GT(changed, 1000) << "no popup under the File title";

    keys({"Escape"});
    std::this_thread::sleep_for(500ms);
    Picture closed = screenshot(dir_.at("closed.png"));
    int left = 0;
    for (int y = 40; y < 300; y += 4)
        for (int x = 12; x < 200; x += 4) left += closed.at(x, y) != before.at(x, y);
    EXPECT_LT(left, 50);
    type("x");  // the editor has the keys again
    EXPECT_TRUE(wait_for([&] { return title().rfind("\u25cf ", 0) == 0; })) << title();
}

}  // namespace
}  // namespace tsry::testing
