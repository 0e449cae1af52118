// label: window
// The real program on the test run's X server, driven by xdotool: a folder
// opened through a stand-in zenity on PATH, the tree clicked through, files
// made and removed by another program and the tree following. A screenshot of the panels is left
// for people to look at (build/window-workspace-panels.png).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/process.h"
#include "support/program_window.h"
#include "support/temp_folder.h"

namespace tsry::testing {
namespace {

std::string title_of(const std::string& file) {
    return file + " \u2014 Tessary";
}

TEST(WorkspaceWindow, TreeOpensFilesAndFollowsOutsideChanges) {
    TempFolder dir;
    std::filesystem::create_directories(dir.at("bin"));
    std::filesystem::create_directories(dir.at("tools"));
    std::filesystem::create_directories(dir.at("notes/daily"));
    std::filesystem::create_directories(dir.at("data"));
    std::filesystem::copy_file(program_path(), dir.at("bin/tessary"));
    std::ofstream(dir.at("bin/settings.toml")) << "autosave = false\n";
    std::ofstream(dir.at("notes/alpha.md")) << "# Alpha\n\n## First part\ntext\n\n## Second part\n";
    std::ofstream(dir.at("notes/daily/today.md")) << "# Today\n";
    // The folder picker answers with the notes folder at once.
    std::ofstream(dir.at("tools/zenity")) << "#!/bin/sh\necho '" << dir.at("notes") << "'\n";
    ::chmod(dir.at("tools/zenity").c_str(), 0755);

    const char* path = ::getenv("PATH");
    Child c = spawn({dir.at("bin/tessary")},
                    {"HOME=" + dir.path, "XDG_DATA_HOME=" + dir.at("data"),
                     "PATH=" + dir.at("tools") + ":" + (path ? path : "/usr/bin:/bin")});
    ASSERT_GT(c.pid, 0);
    const std::string win = window_of(c.pid);
    ASSERT_FALSE(win.empty()) << "window not found";
    xdotool({"windowsize", "--sync", win, "1100", "700"});
    xdotool({"windowfocus", "--sync", win});
    auto click = [&](int x, int y, const char* button = "1") {
        xdotool({"mousemove", "--window", win, std::to_string(x), std::to_string(y)});
        xdotool({"click", button});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    auto shows = [&](const std::string& file) {
        return wait_for([&] { return window_name(win) == title_of(file); });
    };
    // Tree rows are 28 pixels high from y = 30 + 76.
    auto row_y = [](int row) { return 106 + 28 * row + 14; };

    // "Open folder…" in the empty tree.
    click(100, 30 + 60 + 36 + 16);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Rows: daily, alpha.md.
    click(100, row_y(1));
    EXPECT_TRUE(shows("alpha.md")) << window_name(win);
    click(100, row_y(0));  // daily opens: daily, daily/today.md, alpha.md
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click(100, row_y(1));
    EXPECT_TRUE(shows("today.md")) << window_name(win);

    // Another program adds a note and removes alpha.md: the tree follows,
    // and the new note's row opens it.
    std::ofstream(dir.at("notes/outside.md")) << "# From outside\n";
    std::filesystem::remove(dir.at("notes/alpha.md"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    click(100, row_y(2));  // daily, daily/today.md, outside.md
    EXPECT_TRUE(shows("outside.md")) << window_name(win);
    std::filesystem::remove(dir.at("notes/outside.md"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    click(100, row_y(2));  // nothing there any more
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(window_name(win), title_of("outside.md"));

    // The panels with a note that has headings.
    click(100, row_y(1));
    EXPECT_TRUE(shows("today.md"));
    std::ofstream(dir.at("notes/daily/today.md"))
        << "# Today\n\n## Morning\nnotes\n\n### Meeting with a rather long heading text\n\n"
           "## Evening\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    xdotool({"mousemove", "--window", win, "600", "400"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run_output({"/usr/bin/import", "-window", win,
                std::string(TSRY_BINARY_DIR) + "/window-workspace-panels.png"});

    EXPECT_NE(stop_child(c, SIGTERM), -1);
    read_all(c.out_fd);
    read_all(c.err_fd);
}

}  // namespace
}  // namespace tsry::testing
