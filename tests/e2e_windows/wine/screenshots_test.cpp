// label: windows_e2e
// links: tsry_journey
// timeout: 300
// The Windows program's main window, the File menu opened with Alt+F (the
// menu's access key, which the system menu must not take), the command
// palette and the settings page, in the dark and the light theme: each
// shown, and kept in the build folder as windows-<theme>-<view>.png for
// people to look at.
#include <gtest/gtest.h>

#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

// The brightness of a pixel, 0-255.
int brightness(uint32_t px) {
    return int((((px >> 16) & 0xFF) * 299 + ((px >> 8) & 0xFF) * 587 + (px & 0xFF) * 114) / 1000);
}

class WindowsScreens : public WineJourneyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowsScreens, MainWindowMenuPaletteAndSettings) {
    const std::string theme = GetParam();
    write_file(j->app("settings.toml"), "theme = \"" + theme + "\"\nautosave = false\n");
    write_file(j->work("tour.md"),
               "# A tour\n\nSome **bold**, *italic* and `code` words, and a "
               "[link](https://example.com).\n\n- one\n- two\n  - nested\n\n> A quote.\n\n"
               "| a | b |\n|---|---|\n| 1 | 2 |\n");
    ASSERT_TRUE(j->start({windows_path(j->work("tour.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title("tour.md \u2014 Tessary", 30s), "tour.md \u2014 Tessary");
    // The theme of settings.toml, in the editor's background.
    const Picture main = j->wait_picture([&](const Picture& p) {
        const int b = brightness(p.at(p.width / 2, p.height * 3 / 4));
        return theme == "light" ? b > 200 : b < 60;
    });
    ASSERT_FALSE(main.empty());
    const int b = brightness(main.at(main.width / 2, main.height * 3 / 4));
    EXPECT_TRUE(theme == "light" ? b > 200 : b < 60) << theme << " background brightness " << b;
    const Picture settled_main = j->settled();
    j->screenshot("main");
    keep_picture(j->last_screenshot(), "windows-" + theme + "-main.png");

    struct View {
        std::vector<std::string> keys;
        std::string name;
        // Where the view shows over the main window.
        int x, y, w, h;
    };
    const View views[] = {
        {{"alt+f"}, "menu", 0, 30, 300, 300},
        {{"ctrl+shift+p"}, "palette", 300, 60, 680, 200},
        {{"ctrl+comma"}, "settings", 300, 100, 680, 500},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        j->keys(v.keys);
        const Picture shown = j->wait_picture(
            [&](const Picture& p) { return p.changed(settled_main, v.x, v.y, v.w, v.h) > 500; });
        EXPECT_GT(shown.changed(settled_main, v.x, v.y, v.w, v.h), 500) << "not shown";
        j->settled();
        j->screenshot(v.name);
        keep_picture(j->last_screenshot(), "windows-" + theme + "-" + v.name + ".png");
        // Escape closes it: the main window again.
        j->keys({"Escape"});
        const Picture back = j->wait_picture(
            [&](const Picture& p) { return p.same(settled_main, 0, 30, p.width, p.height - 60); });
        EXPECT_TRUE(back.same(settled_main, 0, 30, back.width, back.height - 60))
            << "Escape did not close the " << v.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, WindowsScreens, ::testing::Values("dark", "light"));

}  // namespace
}  // namespace tsry::journey
