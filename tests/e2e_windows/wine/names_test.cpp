// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// Names outside ASCII in every feature that carries a path, as Windows users
// have them, with tessary.exe itself in a folder named outside ASCII: the
// Linux build's journey (tests/e2e/journeys/names_test.cpp) with the same
// table and expectations (support/names_journey.h), the paths given in
// wine's Z: form.
#include <gtest/gtest.h>

#include "support/names_journey.h"
#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

class WindowsNames : public WineJourneyTest {};

TEST_F(WindowsNames, EveryFeatureKeepsTheNames) {
    ProgramCopy program = windows_program(prefix);
    program.folder = kNamesProgramFolder;
    j = std::make_unique<Journey>(display, std::move(program));
    run_names_journey(
        *j, NamesSystem{[](const std::string& path) { return windows_path(path); }, false});
}

}  // namespace
}  // namespace tsry::journey
