// label: app
#include <gtest/gtest.h>

#include "support/process.h"

namespace tsry::testing {
namespace {

TEST(Startup, WithoutADisplayFailsQuicklyWithAFatalMessage) {
    Child c = spawn({program_path()}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_GT(c.pid, 0);
    // Waits at most ten seconds; -1 means the program had not ended, which the check below tells
    // apart from a failing exit code.
    int code = wait_exit(c.pid, std::chrono::seconds(10));
    std::string out = read_all(c.out_fd);
    std::string err = read_all(c.err_fd);
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1) << "did not end";
    // Any one of the three messages passes, whichever step fails first.
    EXPECT_TRUE(err.find("Cannot create native event loop") != std::string::npos ||
                err.find("Cannot create editor window") != std::string::npos ||
                err.find("Cannot create render surface") != std::string::npos)
        << err;
    // The fatal message goes to standard error only.
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace tsry::testing
