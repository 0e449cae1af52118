// label: window
// The real program on the test run's X server, driven by xdotool: a command
// run from the palette, a file opened by a fuzzy query, replace all undone
// in one step, and the answers of the unsaved-changes dialog of a tab. The
// program runs from a copy in a temporary folder (its settings and session
// files land there, autosave off so that only the answers write), with
// stand-ins for zenity and xdg-open first on PATH. Screenshots are left in
// the build folder for people to look at (window-accept-*.png).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "support/process.h"
#include "support/program_window.h"
#include "support/temp_folder.h"

namespace tsry::testing {
namespace {

using namespace std::chrono_literals;

class AcceptJourney : public ::testing::Test {
  public:
    void SetUp() override {
        dir_.make_folder("bin");
        dir_.make_folder("notes");
        std::filesystem::copy_file(program_path(), dir_.at("bin/tessary"));
        std::ofstream(dir_.at("bin/settings.toml")) << "autosave = false\n";
        dir_.write("notes/a.md", "# Cats\n\nThe cat sat. A cat ran. Cat food.\n");
        dir_.write("notes/today.md", "# Today\n");
        dir_.write("notes/plan.md", "# Plan\n");
        dir_.write("bin/zenity", "#!/bin/sh\nexit 1\n");  // every dialog cancelled
        dir_.write("bin/xdg-open", "#!/bin/sh\nexit 0\n");
        ::chmod(dir_.at("bin/zenity").c_str(), 0755);
        ::chmod(dir_.at("bin/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        child_ = spawn({dir_.at("bin/tessary"), dir_.at("notes/a.md")},
                       {"PATH=" + dir_.at("bin") + ":" + (path ? path : "/usr/bin:/bin"),
                        "HOME=" + dir_.path, "TSRY_SCALE"});
        ASSERT_GT(child_.pid, 0);
        window_ = window_of(child_.pid, 15);
        ASSERT_FALSE(window_.empty()) << "window not found";
        xdotool({"windowsize", "--sync", window_, "1000", "640"});
        xdotool({"windowfocus", "--sync", window_});
        ASSERT_TRUE(wait_for([&] { return title() == "a.md \u2014 Tessary"; })) << title();
        std::this_thread::sleep_for(300ms);
    }
    void TearDown() override { stop_child(child_, SIGKILL); }

    void keys(const std::vector<std::string>& names) {
        xdo_keys(names, 60);
        std::this_thread::sleep_for(150ms);
    }
    void type(const std::string& text) {
        xdo_type(text, 60);
        std::this_thread::sleep_for(250ms);
    }
    std::string title() { return window_name(window_); }
    std::string file(const std::string& name) { return dir_.read("notes/" + name); }

    // A screenshot of the window; kept in the build folder when named.
    Picture screenshot(const std::string& name) {
        return screenshot_window(window_,
                                 std::string(TSRY_BINARY_DIR) + "/window-accept-" + name + ".png",
                                 dir_.at(name + ".ppm"));
    }

    TempFolder dir_;
    Child child_;
    std::string window_;
};

TEST_F(AcceptJourney, PaletteRunsWordCount) {
    const Picture before = screenshot("before-palette");
    ASSERT_GT(before.width, 600);
    keys({"ctrl+shift+p"});
    type("word count");
    const Picture palette = screenshot("palette");
    EXPECT_GT(palette.changed_rows(before, 60, 400), 2000) << "no palette over the text";
    keys({"Return"});
    std::this_thread::sleep_for(300ms);
    const Picture after = screenshot("word-count");
    // The palette is gone and the status bar, at the bottom, has the count.
    EXPECT_LT(after.changed_rows(before, 60, after.height - 40), 200);
    EXPECT_GT(after.changed_rows(before, after.height - 24, after.height), 20)
        << "nothing new in the status bar";
    EXPECT_EQ(title(), "a.md \u2014 Tessary") << "the text is unchanged";
}

TEST_F(AcceptJourney, QuickOpenByAFuzzyQuery) {
    keys({"ctrl+p"});
    type("tdy");
    screenshot("go-to-file");
    keys({"Return"});
    EXPECT_TRUE(wait_for([&] { return title() == "today.md \u2014 Tessary"; })) << title();
}

TEST_F(AcceptJourney, ReplaceAllThenOneUndo) {
    keys({"ctrl+h"});
    type("cat");
    keys({"Tab"});
    type("dog");
    screenshot("find-replace");
    keys({"ctrl+Return"});
    EXPECT_TRUE(wait_for([&] { return title() == "\u25cf a.md \u2014 Tessary"; })) << title();
    keys({"Escape", "ctrl+s"});
    const std::string replaced = "# dogs\n\nThe dog sat. A dog ran. dog food.\n";
    EXPECT_TRUE(wait_for([&] { return file("a.md") == replaced; })) << file("a.md");

    keys({"ctrl+z", "ctrl+s"});
    const std::string original = "# Cats\n\nThe cat sat. A cat ran. Cat food.\n";
    EXPECT_TRUE(wait_for([&] { return file("a.md") == original; })) << file("a.md");
    EXPECT_TRUE(wait_for([&] { return title() == "a.md \u2014 Tessary"; })) << title();
}

TEST_F(AcceptJourney, ClosingADirtyTabAnswersEachButton) {
    const std::string original = file("a.md");
    type("1");
    ASSERT_TRUE(wait_for([&] { return title() == "\u25cf a.md \u2014 Tessary"; })) << title();

    // Cancel: the tab stays with its edit.
    keys({"ctrl+w"});
    screenshot("unsaved-close");
    keys({"Escape"});
    EXPECT_EQ(title(), "\u25cf a.md \u2014 Tessary");
    EXPECT_EQ(file("a.md"), original);

    // Don't save: the tab closes and the file keeps its text.
    keys({"ctrl+w", "d"});
    EXPECT_TRUE(wait_for([&] { return title().find("a.md") == std::string::npos; })) << title();
    EXPECT_EQ(file("a.md"), original);

    // Save: reopened and edited again, the answer writes the file, then closes.
    keys({"ctrl+p"});
    type("a.md");
    keys({"Return"});
    ASSERT_TRUE(wait_for([&] { return title() == "a.md \u2014 Tessary"; })) << title();
    type("2");
    keys({"ctrl+w", "s"});
    EXPECT_TRUE(wait_for([&] { return file("a.md") == "2" + original; })) << file("a.md");
    EXPECT_TRUE(wait_for([&] { return title().find("a.md") == std::string::npos; })) << title();
}

}  // namespace
}  // namespace tsry::testing
