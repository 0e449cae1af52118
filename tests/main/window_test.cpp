// label: window
// links: tsry_journey
// Runs the real program on an X server of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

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

// The processes whose environment names the X display, by pid, with their
// command lines: what the program starts inherits its DISPLAY, and no other
// test uses this X server.
std::map<pid_t, std::string> processes_on(const std::string& display) {
    std::map<pid_t, std::string> out;
    const std::string wanted = "DISPLAY=" + display;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream environ_file(entry.path() / "environ", std::ios::binary);
        bool named = false;
        for (std::string var; std::getline(environ_file, var, '\0');) named |= var == wanted;
        if (!named) continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::stringstream ss;
        ss << cmdline.rdbuf();
        std::string args = ss.str();
        std::replace(args.begin(), args.end(), '\0', ' ');
        out.emplace(std::stoi(name), args);
    }
    return out;
}

// On a display with no session bus named and none at $XDG_RUNTIME_DIR, the
// program runs, draws its first frame and ends without leaving a process
// behind: libdbus and GIO would otherwise autolaunch a dbus-daemon through
// the X server, in a session of its own that outlives the program.
TEST(WithoutASessionBus, TheProgramRunsAndLeavesNoProcessBehind) {
    using namespace std::chrono_literals;
    journey::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    journey::Journey j{display};
    TempFolder runtime;  // an XDG_RUNTIME_DIR with no bus in it
    const std::map<pid_t, std::string> before = processes_on(display.name());
    ASSERT_TRUE(j.start({}, {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR=" + runtime.path}))
        << j.problem();
    const pid_t program = j.pid();

    // Whatever autolaunches a bus does so before the window maps (SDL's
    // start) or while it runs; it would be running now.
    j.keys({"alt+F4"});
    EXPECT_TRUE(journey::wait_until([&] { return !j.running(); }, 20s))
        << "the program did not end";

    std::vector<std::string> left;
    for (const auto& [pid, args] : processes_on(display.name())) {
        if (before.count(pid) || pid == ::getpid() || pid == program) continue;
        left.push_back(std::to_string(pid) + ": " + args);
        ::kill(pid, SIGKILL);  // started by this test's program: it ends with the test
    }
    EXPECT_TRUE(left.empty()) << "left running: " << ::testing::PrintToString(left);
}

}  // namespace
}  // namespace tsry::testing
