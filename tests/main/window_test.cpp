// label: window
// links: tsry_journey
// Runs the real program on an X server of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "support/journey.h"
#include "support/process.h"

namespace tsry::testing {
namespace {

bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Each test runs a copy of the program in a folder of its own: the program
// keeps settings.toml beside itself, and two tests running side by side on
// the build's own program raced over build/settings.toml.
class Window : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << display.problem();
        std::filesystem::copy_file(program_path(), program);
    }
    journey::VirtualDisplay display;
    TempFolder folder;
    const std::string program = folder.at("tessary");
};

TEST_F(Window, MeasureStartupPrintsOneTimingLineAndWritesNoSettings) {
    Child c = spawn({program, "--measure-startup"});
    std::string out = read_all(c.out_fd);
    std::string err = read_all(c.err_fd);
    int code = wait_exit(c.pid, std::chrono::seconds(20));
    EXPECT_EQ(code, 0) << err;
    EXPECT_TRUE(std::regex_match(
        out, std::regex("first_frame_ms=[0-9]+\\.[0-9]{3},processing_ms=[0-9]+\\.[0-9]{3}\n")))
        << out;
    EXPECT_FALSE(file_exists(folder.at("settings.toml")));
}

TEST_F(Window, MapsTheUntitledWindowAndEndsOnSigterm) {
    Child c = spawn({program});
    ASSERT_GT(c.pid, 0);
    int rc = 0;
    std::string id = run_output({"/usr/bin/timeout", "15", "/usr/bin/xdotool", "search", "--sync",
                                 "--onlyvisible", "--pid", std::to_string(c.pid)},
                                &rc);
    ASSERT_EQ(rc, 0) << "window not found";
    id = id.substr(0, id.find('\n'));
    std::string geometry = run_output({"/usr/bin/xdotool", "getwindowgeometry", id});
    EXPECT_NE(geometry.find("Geometry: 1280x800"), std::string::npos) << geometry;
    std::string name = run_output({"/usr/bin/xdotool", "getwindowname", id});
    EXPECT_EQ(name, "Untitled.md — Tessary\n");

    // Keep a picture of the first frame for people to look at.
    run_output({"/usr/bin/import", "-window", id,
                std::string(TSRY_BINARY_DIR) + "/window-first-frame.png"});

    kill(c.pid, SIGTERM);
    int sig = 0;
    int code = wait_exit(c.pid, std::chrono::seconds(5), &sig);
    EXPECT_NE(code, -1) << "did not end on SIGTERM";
    read_all(c.out_fd);
    read_all(c.err_fd);
}

}  // namespace
}  // namespace tsry::testing
