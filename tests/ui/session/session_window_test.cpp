// label: window
// links: tsry_journey
// The real program on an X server of the test's own, driven by xdotool, as
// a copy in a temporary folder (it keeps settings.toml and session.toml
// beside itself): the first start writes the default settings.toml; a theme
// chosen on the settings page, the window geometry, the workspace, the tab
// and its caret come back at the next start; a window maximized by the
// window manager is stored with the size and place it goes back to, comes
// back maximized and un-maximizes to them; an outside edit of
// settings.toml is applied at once; a program folder that takes no writes
// still lets the program end, on the second quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "core/config/session.h"
#include "support/entry.h"
#include "support/journey.h"
#include "support/shell_harness.h"
#include "ui/overlay/overlay_state.h"
#include "ui/paint/frame.h"

namespace tsry {
namespace {

using journey::read_file;
using journey::wait_for_text;
using journey::wait_until;
using journey::write_file;
using journey::xdotool;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The centre of the settings page's theme button, from the same painting on
// a headless window of the same size.
std::pair<int, int> theme_button(ThemeChoice theme) {
    ShellHarness h;
    h.open_window();
    open_overlay(enter(h.app).shell(), ov::SettingsPage{});
    redraw(h.app, h.loop);
    const HitAction wanted = chrome::SetTheme{theme};
    std::pair<int, int> at{-1, -1};
    for (const HitRegion& r : h.app.frame.hit_regions) {
        if (r.action == wanted)
            at = {r.rect.x + static_cast<int>(r.rect.w / 2),
                  r.rect.y + static_cast<int>(r.rect.h / 2)};
    }
    return at;
}

// Where the window manager has the window: its inner area's position on
// the screen and its size, as xdotool reports them.
std::string geometry(const std::string& window) {
    const std::string s = xdotool({"getwindowgeometry", window});
    const size_t at = s.find("Position:");
    return at == std::string::npos ? "(no geometry)" : s.substr(at);
}

bool light(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) >= 0xC0 && ((rgb >> 8) & 0xFF) >= 0xC0 && (rgb & 0xFF) >= 0xC0;
}

std::string golden_settings() {
    return read_file(std::string(TSRY_SOURCE_DIR) + "/tests/core/config/data/settings.toml");
}

class SessionJourney : public journey::JourneyTest {
  public:
    // One pixel of the window as the X server holds it, 0xRRGGBB.
    uint32_t pixel(int x, int y) {
        const journey::Picture p = j.grab();
        return p.empty() ? 0 : p.at(x, y);
    }
    bool settings_written() { return journey::file_exists(j.app("settings.toml")); }
    // Alt+F4 (Exit); the exit code, or -1 if the program is still running
    // after the wait (it is then left running).
    int quit(std::chrono::milliseconds wait = 10s) {
        j.keys({"alt+F4"});
        return j.wait_for_exit_or_leave(wait);
    }
};

TEST_F(SessionJourney, SettingsGeometryWorkspaceTabAndCaretComeBackAtTheNextStart) {
    const std::string text = "# Notes\n\nfirst line\nsecond line\n";
    write_file(j.work("a.md"), text);
    const auto [tx, ty] = theme_button(ThemeChoice::Light);
    ASSERT_GE(tx, 0) << "no theme button on the settings page";

    // First start, with the note on the command line: its folder becomes the
    // workspace. settings.toml is created with every default.
    ASSERT_TRUE(j.start({j.work("a.md")})) << j.problem();
    ASSERT_TRUE(wait_until([&] { return settings_written(); }, 15s));
    EXPECT_EQ(wait_for_text(j.app("settings.toml"), golden_settings()), golden_settings());
    ASSERT_EQ(j.wait_title("a.md \u2014 Tessary", 15s), "a.md \u2014 Tessary");
    EXPECT_FALSE(light(pixel(500, 500)));

    // The light theme from the settings page; the caret to the end of the
    // note; the window moved and made smaller.
    j.keys({"ctrl+comma"});
    j.settled();
    j.click(tx, ty);
    EXPECT_TRUE(wait_until(
        [&] {
            return read_file(j.app("settings.toml")).find("theme = \"light\"") != std::string::npos;
        },
        15s));
    j.keys({"Escape"});
    j.keys({"ctrl+End"});
    xdotool({"windowsize", "--sync", j.window(), "1000", "700"});
    xdotool({"windowmove", "--sync", j.window(), "100", "80"});
    std::string placed;
    ASSERT_TRUE(wait_until([&] {
        placed = geometry(j.window());
        return placed.find("Geometry: 1000x700") != std::string::npos;
    })) << placed;
    j.settled();
    ASSERT_EQ(quit(), 0);

    auto session = parse_session(read_file(j.app("session.toml")));
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session->workspace, j.work());
    EXPECT_EQ(session->window, (WindowState{100, 80, 1000, 700, false}));

    // Second start, no arguments: all of it comes back, the window where
    // the window manager had it.
    ASSERT_TRUE(j.start()) << j.problem();
    EXPECT_EQ(j.wait_title("a.md \u2014 Tessary", 15s), "a.md \u2014 Tessary");
    std::string again;
    EXPECT_TRUE(wait_until([&] { return (again = geometry(j.window())) == placed; }, 10s))
        << "the window came back as\n"
        << again << "not as\n"
        << placed;
    EXPECT_TRUE(wait_until([&] { return light(pixel(500, 500)); }, 15s))
        << std::hex << pixel(500, 500);
    j.screenshot("restored");
    journey::keep_picture(j.last_screenshot(), "window-session-restored.png");
    // The caret is where it was: typed text lands at the end, and autosave
    // writes it.
    j.type("z");
    EXPECT_EQ(wait_for_text(j.work("a.md"), text + "z", 15s), text + "z");
    j.settled();
    EXPECT_EQ(quit(), 0);
}

std::string shown(const std::optional<WindowState>& w) {
    if (!w) return "(no window record)";
    return std::to_string(w->x) + "," + std::to_string(w->y) + " " + std::to_string(w->width) +
           "x" + std::to_string(w->height) + (w->maximized ? " maximized" : "");
}

TEST_F(SessionJourney, AMaximizedWindowComesBackMaximizedOverItsRestoredRectangle) {
    write_file(j.app("settings.toml"), "autosave = false\n");
    write_file(j.app("session.toml"),
               "[window]\nx = 300\ny = 200\nwidth = 900\nheight = 600\nmaximized = false\n");
    const auto stored = [&]() -> std::optional<WindowState> {
        auto session = parse_session(read_file(j.app("session.toml")));
        return session ? session->window : std::nullopt;
    };
    const auto sized = [&](const std::string& size) {
        std::string seen;
        const bool ok = wait_until(
            [&] {
                return (seen = geometry(j.window())).find("Geometry: " + size) != std::string::npos;
            },
            10s);
        EXPECT_TRUE(ok) << "not " << size << ": " << seen;
        return ok;
    };
    // The window manager's maximize and restore: a double click on the
    // title bar openbox draws above the window.
    const auto toggle_maximized = [&] { j.click(300, -10, 1, 2); };

    ASSERT_TRUE(j.start()) << j.problem();
    ASSERT_TRUE(sized("900x600"));
    j.settled();
    ASSERT_EQ(quit(), 0);
    const std::optional<WindowState> normal = stored();
    ASSERT_TRUE(normal && !normal->maximized) << shown(normal);

    ASSERT_TRUE(j.start()) << j.problem();
    ASSERT_TRUE(sized("900x600"));
    toggle_maximized();
    ASSERT_TRUE(sized("1920x"));
    j.settled();
    ASSERT_EQ(quit(), 0);
    WindowState want = *normal;
    want.maximized = true;
    EXPECT_EQ(shown(stored()), shown(want)) << read_file(j.app("session.toml"));

    ASSERT_TRUE(j.start()) << j.problem();
    EXPECT_TRUE(sized("1920x"));
    j.settled();
    toggle_maximized();
    EXPECT_TRUE(sized("900x600"));
    j.settled();
    ASSERT_EQ(quit(), 0);
    EXPECT_EQ(shown(stored()), shown(normal));
}

// How soon is printed, not bounded: a clock bound in a window test fails on
// a busy machine (1127 ms once, where a quiet one takes a fraction of that).
// bench_settings_reload measures it.
TEST_F(SessionJourney, OutsideEditOfSettingsIsAppliedWhileItRuns) {
    ASSERT_TRUE(j.start()) << j.problem();
    ASSERT_TRUE(wait_until([&] { return settings_written(); }, 15s));
    ASSERT_FALSE(light(pixel(500, 500)));

    // Written as editors do: a new file renamed over the old one.
    std::string s = read_file(j.app("settings.toml"));
    s = std::regex_replace(s, std::regex("theme = \"dark\""), "theme = \"light\"");
    write_file(j.app("settings.new"), s);
    const auto edited = Clock::now();
    std::filesystem::rename(j.app("settings.new"), j.app("settings.toml"));
    EXPECT_TRUE(wait_until([&] { return light(pixel(500, 500)); }, 15s))
        << "the outside edit was not applied";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - edited);
    std::printf("outside settings edit applied within %lld ms\n",
                static_cast<long long>(took.count()));
    EXPECT_EQ(quit(), 0);
}

TEST_F(SessionJourney, ProgramFolderThatTakesNoWritesQuitsOnTheSecondTry) {
    write_file(j.app("settings.toml"), golden_settings());
    // The folder takes writes again at the end, so that it can be removed.
    struct Writable {
        std::string folder;
        ~Writable() { std::filesystem::permissions(folder, std::filesystem::perms::owner_all); }
    } writable{j.app("")};
    if (geteuid() == 0) {
        // Permissions do not stop root: a folder in session.toml's place
        // makes its replacement fail all the same.
        std::filesystem::create_directories(j.app("session.toml/held"));
    } else {
        std::filesystem::permissions(
            j.app(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    ASSERT_TRUE(j.start()) << j.problem();
    EXPECT_EQ(quit(1500ms), -1) << "ended although nothing was written";
    EXPECT_TRUE(j.running());
    EXPECT_EQ(quit(), 0) << "the second quit ends the program";
}

}  // namespace
}  // namespace tsry
