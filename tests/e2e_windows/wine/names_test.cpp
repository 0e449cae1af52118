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
    // The path is pasted into wine's dialog, not typed: xdotool types a
    // character outside the keymap by remapping a spare key for it, and
    // wine's dialog, once given such a key, took the focus no more (the
    // same path typed in ASCII is answered, as WindowsDialogs shows).
    const auto save_as = [this](Journey& journey, const std::string& path) {
        const std::string text = journey.log("save-as-path");
        write_file(text, windows_path(path));
        ASSERT_TRUE(xclip_in(display, text, {"-t", "UTF8_STRING"})) << "xclip took no clipboard";
        journey.keys({"ctrl+s"});
        const std::string dialog = window_named("^Save As$", kDialogSeconds);
        ASSERT_FALSE(dialog.empty()) << "no save dialog";
        const auto gone = [&] {
            int rc = 0;
            xdotool({"getwindowname", dialog}, &rc);
            return rc != 0;
        };
        xdotool({"windowactivate", "--sync", dialog});
        ASSERT_TRUE(wait_until([&] { return first_line(xdotool({"getwindowfocus"})) == dialog; },
                               std::chrono::seconds(kDialogSeconds / 3)))
            << "the dialog never had the focus";
        journey.settled();
        // Home, Shift+End selects the classic edit field's text (it has no
        // Ctrl+A); Ctrl+V pastes over it.
        xdotool({"key", "--delay", "30", "Home", "shift+End", "ctrl+v", "Return"});
        EXPECT_TRUE(wait_until(gone, std::chrono::seconds(kDialogSeconds / 3)))
            << "the dialog stayed open";
    };
    run_names_journey(*j, NamesSystem{[](const std::string& path) { return windows_path(path); },
                                      false, save_as});
}

}  // namespace
}  // namespace tsry::journey
