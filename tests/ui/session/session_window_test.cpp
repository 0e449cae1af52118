// label: window
// The real program on the test run's X server, driven by xdotool, as a copy
// in a temporary folder (it keeps settings.toml and session.toml beside
// itself): the first start writes the default settings.toml; a theme chosen
// on the settings page, the window geometry, the workspace, the tab and its
// caret come back at the next start; an outside edit of settings.toml is
// applied at once; a program folder that takes no writes still lets the
// program end, on the second quit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "core/config/session.h"
#include "support/process.h"
#include "support/program_window.h"
#include "support/shell_harness.h"
#include "support/temp_folder.h"
#include "ui/overlay/overlay_state.h"
#include "ui/paint/frame.h"

namespace tsry {
namespace {

using testing::Child;
using testing::read_all;
using testing::read_file;
using testing::run_output;
using testing::stop_child;
using testing::xdotool;
using Clock = std::chrono::steady_clock;

// Polls pred every 20 ms for up to limit.
bool eventually(const std::function<bool()>& pred,
                std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return testing::wait_for(pred, limit, std::chrono::milliseconds(20));
}

bool running(pid_t pid) {
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

// The centre of the settings page's theme button, from the same painting on
// a headless window of the same size.
std::pair<int, int> theme_button(ThemeChoice theme) {
    ShellHarness h;
    h.open_window();
    open_overlay(h.app, ov::SettingsPage{});
    redraw(h.app, h.loop);
    const ChromeAction wanted = chrome::SetTheme{theme};
    std::pair<int, int> at{-1, -1};
    for (const HitRegion& r : h.app.frame.hit_regions) {
        const auto* c = std::get_if<hit::Chrome>(&r.action);
        if (c && c->action == wanted)
            at = {r.rect.x + static_cast<int>(r.rect.w / 2),
                  r.rect.y + static_cast<int>(r.rect.h / 2)};
    }
    return at;
}

// One copy of the program in bin/ of a temporary folder, started and
// stopped by the test.
struct Program {
    TempFolder dir;
    Child child;
    std::string win;

    Program() {
        std::filesystem::create_directories(dir.at("bin"));
        std::filesystem::copy_file(testing::program_path(), dir.at("bin/tessary"));
    }
    ~Program() {
        if (child.pid > 0 && running(child.pid)) stop_child(child, SIGTERM);
        std::filesystem::permissions(dir.at("bin"), std::filesystem::perms::owner_all);
    }
    std::string bin(const std::string& name) const { return dir.at("bin/" + name); }

    void start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), bin("tessary"));
        child = testing::spawn(args, {"HOME=" + dir.path});
        ASSERT_GT(child.pid, 0);
        win = testing::window_of(child.pid);
        ASSERT_FALSE(win.empty()) << "window not found";
        focus();
        // The configuration arrives after the first frame; let it land.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    void focus() { xdotool({"windowfocus", "--sync", win}); }
    void key(const std::string& k) {
        focus();
        xdotool({"key", k});
    }
    std::string title() { return testing::window_name(win); }
    std::string geometry() { return run_output({"/usr/bin/xdotool", "getwindowgeometry", win}); }
    // One pixel of the window as the X server holds it, 0xRRGGBB.
    uint32_t pixel(int x, int y) {
        const std::string png = dir.at("shot.png");
        run_output({"/usr/bin/import", "-window", win, png});
        std::string hex =
            run_output({"/usr/bin/convert", png, "-format",
                        "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
        return hex.size() >= 6 ? static_cast<uint32_t>(std::stoul(hex.substr(0, 6), nullptr, 16))
                               : 0;
    }
    // Alt+F4 (Exit); the exit code, or -1 if the program is still running
    // after the wait.
    int quit(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        key("alt+F4");
        const auto until = Clock::now() + wait;
        int status = 0;
        while (Clock::now() < until) {
            if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
                read_all(child.out_fd);
                read_all(child.err_fd);
                child.pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

bool light(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) >= 0xC0 && ((rgb >> 8) & 0xFF) >= 0xC0 && (rgb & 0xFF) >= 0xC0;
}

std::string golden_settings() {
    return read_file(std::string(TSRY_SOURCE_DIR) + "/tests/core/config/data/settings.toml");
}

TEST(SessionJourney, SettingsGeometryWorkspaceTabAndCaretComeBackAtTheNextStart) {
    Program p;
    const std::string text = "# Notes\n\nfirst line\nsecond line\n";
    std::filesystem::create_directories(p.dir.at("notes"));
    p.dir.write("notes/a.md", text);
    const auto [tx, ty] = theme_button(ThemeChoice::Light);
    ASSERT_GE(tx, 0) << "no theme button on the settings page";

    // First start, with the note on the command line: its folder becomes the
    // workspace. settings.toml is created with every default.
    p.start({p.dir.at("notes/a.md")});
    ASSERT_TRUE(eventually([&] { return p.dir.exists("bin/settings.toml"); }));
    EXPECT_EQ(read_file(p.bin("settings.toml")), golden_settings());
    ASSERT_TRUE(eventually([&] { return p.title() == "a.md \u2014 Tessary"; })) << p.title();
    EXPECT_FALSE(light(p.pixel(500, 500)));

    // The light theme from the settings page; the caret to the end of the
    // note; the window moved and made smaller.
    p.key("ctrl+comma");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"mousemove", "--window", p.win, std::to_string(tx), std::to_string(ty)});
    xdotool({"click", "1"});
    EXPECT_TRUE(eventually([&] {
        return read_file(p.bin("settings.toml")).find("theme = \"light\"") != std::string::npos;
    }));
    p.key("Escape");
    p.key("ctrl+End");
    xdotool({"windowsize", p.win, "1000", "700"});
    xdotool({"windowmove", p.win, "100", "80"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(p.quit(), 0);

    auto session = parse_session(read_file(p.bin("session.toml")));
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session->workspace, std::filesystem::path(p.dir.at("notes")));
    EXPECT_EQ(session->window, (WindowState{100, 80, 1000, 700, false}));

    // Second start, no arguments: all of it comes back.
    p.start();
    EXPECT_TRUE(eventually([&] { return p.title() == "a.md \u2014 Tessary"; })) << p.title();
    const std::string g = p.geometry();
    EXPECT_NE(g.find("Position: 100,80"), std::string::npos) << g;
    EXPECT_NE(g.find("Geometry: 1000x700"), std::string::npos) << g;
    EXPECT_TRUE(eventually([&] { return light(p.pixel(500, 500)); }))
        << std::hex << p.pixel(500, 500);
    run_output({"/usr/bin/import", "-window", p.win,
                std::string(TSRY_BINARY_DIR) + "/window-session-restored.png"});
    // The caret is where it was: typed text lands at the end, and autosave
    // writes it.
    p.focus();
    xdotool({"type", "--delay", "20", "z"});
    EXPECT_TRUE(eventually([&] { return p.dir.read("notes/a.md") == text + "z"; }))
        << p.dir.read("notes/a.md");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(p.quit(), 0);
}

TEST(SessionJourney, OutsideEditOfSettingsIsAppliedWithinASecond) {
    Program p;
    p.start();
    ASSERT_TRUE(eventually([&] { return p.dir.exists("bin/settings.toml"); }));
    ASSERT_FALSE(light(p.pixel(500, 500)));

    // Written as editors do: a new file renamed over the old one.
    std::string s = read_file(p.bin("settings.toml"));
    s = std::regex_replace(s, std::regex("theme = \"dark\""), "theme = \"light\"");
    std::ofstream(p.bin("settings.new")) << s;
    const auto edited = Clock::now();
    std::filesystem::rename(p.bin("settings.new"), p.bin("settings.toml"));
    // Each look takes a screenshot, which takes its own time: the bound
    // holds for the end of the first look that sees the change.
    bool seen = eventually([&] { return light(p.pixel(500, 500)); }, std::chrono::seconds(3));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - edited);
    EXPECT_TRUE(seen);
    EXPECT_LT(took.count(), 1000) << "applied after " << took.count() << " ms";
    std::printf("outside settings edit applied within %lld ms\n",
                static_cast<long long>(took.count()));
    EXPECT_EQ(p.quit(), 0);
}

TEST(SessionJourney, ProgramFolderThatTakesNoWritesQuitsOnTheSecondTry) {
    Program p;
    std::ofstream(p.bin("settings.toml")) << golden_settings();
    if (geteuid() == 0) {
        // Permissions do not stop root: a folder in session.toml's place
        // makes its replacement fail all the same.
        std::filesystem::create_directories(p.bin("session.toml/held"));
    } else {
        std::filesystem::permissions(p.dir.at("bin"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
    }
    p.start();
    EXPECT_EQ(p.quit(std::chrono::milliseconds(1500)), -1) << "ended although nothing was written";
    EXPECT_TRUE(running(p.child.pid));
    EXPECT_EQ(p.quit(), 0) << "the second quit ends the program";
}

}  // namespace
}  // namespace tsry
