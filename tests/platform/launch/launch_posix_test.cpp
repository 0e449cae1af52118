// label: platform
// Starting the desktop's URL opener: one argument, no shell, no waiting and
// no zombie left behind. A stand-in xdg-open on PATH records what it got.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/launch/launch.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

class StandInOpener : public ::testing::Test {
  public:
    void SetUp() override {
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Each argument on its own line; then it waits (at most 20 s) until
        // the test releases it, and marks that it finished.
        dir_.write("xdg-open",
                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
                   "i=0; while [ ! -e \"$0.release\" ] && [ $i -lt 400 ]; do sleep 0.05; "
                   "i=$((i+1)); done\ntouch \"$0.done\"\n");
        ::chmod(dir_.at("xdg-open").c_str(), 0755);
        ::setenv("PATH", (dir_.path + ":" + old_path_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", old_path_.c_str(), 1); }

    void release() { dir_.write("xdg-open.release", ""); }
    bool wait_done() {
        for (int i = 0; i < 200 && !dir_.exists("xdg-open.done"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return dir_.exists("xdg-open.done");
    }
    std::string args() { return dir_.read("xdg-open.args"); }

    // Children of this process that have ended but were not collected.
    int zombie_children() {
        int n = 0;
        std::string me = std::to_string(::getpid());
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream status(entry.path() / "status");
            std::string line, state, ppid;
            while (std::getline(status, line)) {
                if (line.rfind("State:", 0) == 0) state = line;
                if (line.rfind("PPid:", 0) == 0)
                    ppid = line.substr(line.find_first_not_of(" \t", 5));
            }
            if (ppid == me && state.find('Z') != std::string::npos) ++n;
        }
        return n;
    }

    TempFolder dir_;
    std::string old_path_;
};

TEST_F(StandInOpener, TheUrlIsTheOnlyArgumentAndReachesTheOpenerAsIs) {
    EXPECT_TRUE(open_url_with_desktop("https://example.org/a b;$(touch pwned)"));
    // The opener waits to be released: the call came back without waiting
    // for it.
    EXPECT_FALSE(dir_.exists("xdg-open.done"));
    release();
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(args(), "https://example.org/a b;$(touch pwned)\n");
    EXPECT_FALSE(dir_.exists("pwned"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(zombie_children(), 0);
}

TEST_F(StandInOpener, NoOpenerOnPathIsReported) {
    ::setenv("PATH", "/nonexistent-tessary-path", 1);
    EXPECT_FALSE(open_url_with_desktop("https://example.org"));
    EXPECT_FALSE(launch_detached({}));
}

}  // namespace
}  // namespace tsry
