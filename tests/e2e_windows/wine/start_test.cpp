// label: windows_e2e
// links: tsry_journey
// timeout: 300
// The Windows program's start under wine: `--measure-startup` prints its one
// line and ends without reading or writing the configuration; a plain start
// shows the window with the untitled note's title and its first frame, and
// writes settings.toml beside the program.
#include <gtest/gtest.h>

#include <regex>

#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

using WindowsStart = WineJourneyTest;

TEST_F(WindowsStart, MeasuredStartPrintsOneLineAndTouchesNoConfiguration) {
    const std::string out = j->log("measure");
    const auto began = std::chrono::steady_clock::now();
    const int rc = finish(launch({wine_binary(), j->app("tessary.exe"), "--measure-startup"},
                                 environment(prefix.env()), out),
                          120s);
    std::cerr << "first start in the new prefix: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - began)
                     .count()
              << " ms\n";
    EXPECT_EQ(rc, 0);
    const std::string said = read_file(out);
    EXPECT_TRUE(std::regex_match(
        said, std::regex(R"(first_frame_ms=\d+\.\d{3},processing_ms=\d+\.\d{3}\r?\n)")))
        << "printed: " << shown(said);
    EXPECT_FALSE(file_exists(j->app("settings.toml")));
    EXPECT_FALSE(file_exists(j->app("session.toml")));
}

TEST_F(WindowsStart, TheWindowShowsTheUntitledNoteAndWritesItsSettings) {
    ASSERT_TRUE(j->start()) << j->problem();
    EXPECT_EQ(j->wait_title("Untitled.md \u2014 Tessary"), "Untitled.md \u2014 Tessary");
    // 1280 × 800 logical pixels at the scale of 1 wine reports.
    const Picture shot = j->screenshot("first-window");
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 800);
    // The configuration thread, started after the first frame, writes the
    // default settings beside the program.
    EXPECT_TRUE(wait_until([&] { return file_exists(j->app("settings.toml")); }, 30s));
    keep_picture(j->last_screenshot(), "windows-first-window.png");
}

}  // namespace
}  // namespace tsry::journey
