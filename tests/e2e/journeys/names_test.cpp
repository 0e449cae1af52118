// label: e2e
// links: tsry_shell tsry_journey
// timeout: 300
// Names outside ASCII in every feature that carries a path, from a program
// folder and a profile folder named outside ASCII: the journey the Windows
// program runs under wine (tests/e2e_windows/wine/names_test.cpp), with the
// same table and expectations (support/names_journey.h).
#include <gtest/gtest.h>

#include "support/names_journey.h"

namespace tsry::journey {
namespace {

ProgramCopy program_in_named_folder() {
    ProgramCopy p;
    p.folder = kNamesProgramFolder;
    return p;
}

class NamesOutsideAscii : public ::testing::Test {
  public:
    void SetUp() override { ASSERT_TRUE(display.ready()) << display.problem(); }
    void TearDown() override {
        if (HasFailure()) report_failed_journey(j);
    }

    VirtualDisplay display;
    Journey j{display, program_in_named_folder()};
};

TEST_F(NamesOutsideAscii, EveryFeatureKeepsTheNames) {
    run_names_journey(j, NamesSystem{[](const std::string& path) { return path; }, true,
                                     [](Journey& journey, const std::string& path) {
                                         journey.answer_dialog(path);
                                         journey.keys({"ctrl+s"});
                                     }});
}

}  // namespace
}  // namespace tsry::journey
