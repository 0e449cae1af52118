// label: e2e
// links: tsry_shell tsry_journey
// Typing Chinese through a real input method: ibus with the libpinyin engine
// on a D-Bus session of the journey's own, reached through SDL's ibus
// support. A machine where the input method cannot start fails these
// journeys: they say why instead of passing without having typed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "support/journey.h"
#include "support/journey_layout.h"

namespace tsry::journey {
namespace {

// The processes whose parent is this one.
std::set<pid_t> children() {
    std::set<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return out;
    while (const dirent* e = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid …; the name may hold spaces.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == ::getpid()) out.insert(pid);
    }
    ::closedir(proc);
    return out;
}

class InputMethod : public JourneyTest {
  protected:
    void SetUp() override {
        JourneyTest::SetUp();
        // The bus and ibus start helpers that leave their parents; they
        // come to this process instead of init, to be ended with the test.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        before_ = children();
        const std::vector<std::string> env = {
            "HOME=" + j.dir.at("home"),
            "XDG_CONFIG_HOME=" + j.dir.at("home/.config"),
            "XDG_CACHE_HOME=" + j.dir.at("home/.cache"),
            "DISPLAY=" + display.name(),
            "NO_AT_BRIDGE=1",
            "GSETTINGS_BACKEND=memory",
        };
        std::string launched = tool({"/usr/bin/env", "HOME=" + j.dir.at("home"),
                                     "DISPLAY=" + display.name(), "dbus-launch", "--sh-syntax"});
        const std::string key = "DBUS_SESSION_BUS_ADDRESS='";
        const size_t at = launched.find(key);
        ASSERT_NE(at, std::string::npos)
            << "the input method cannot start: dbus-launch gave no session bus: " << launched;
        const size_t end = launched.find('\'', at + key.size());
        bus_ =
            "DBUS_SESSION_BUS_ADDRESS=" + launched.substr(at + key.size(), end - at - key.size());
        env_ = env;
        env_.push_back(bus_);
        // SDL gives ibus 300 ms to answer for each key, then types the key
        // itself as well: on a machine busy with builds the engine, starved
        // of the processor, composed "nihao" while SDL had typed the "n"
        // already ("n你好"). The input method runs ahead of the builds, as
        // a desktop's would (where the test may raise a priority: its
        // engines inherit the daemon's).
        ibus_ = launch({"nice", "-n", "-10", "ibus-daemon", "--xim", "--replace", "--panel=disable",
                        "--emoji-extension=disable"},
                       environment(env_), j.log("ibus"));
        // The engine is ready once the daemon reports it as the one in use.
        std::string engine;
        const bool ready = wait_until(
            [&] {
                ibus({"engine", "libpinyin"});
                engine = first_line(ibus({"engine"}));
                return engine == "libpinyin";
            },
            30s);
        ASSERT_TRUE(ready) << "the input method cannot start: ibus reports the engine \"" << engine
                           << "\"; its log: " << read_file(j.log("ibus"));
        program_env_ = env_;
        program_env_.push_back("XMODIFIERS=@im=ibus");
        program_env_.push_back("SDL_IM_MODULE=ibus");
        // The program's wait for the engine's answer to a key is SDL's and
        // lasts 300 ms; past it SDL types the key itself as well. A desktop
        // runs its foreground program and input method ahead of background
        // builds; so does the journey, or a starved program misses that
        // wait ("n你好世界", 1 run in 10 at load 25).
        j.launcher = {"/usr/bin/nice", "-n", "-10"};
        start_program();
    }

    // Starts the program on an empty note of the workspace (what it holds is
    // what was committed) and waits until ibus has focused its input context
    // with the pinyin engine.
    void start_program() {
        write_file(j.work("notes.md"), "");
        std::filesystem::remove(j.app("session.toml"));
        const std::string before = focused_context();
        ASSERT_TRUE(j.start({j.work("notes.md")}, program_env_)) << j.problem();
        ASSERT_EQ(j.wait_title("notes.md \u2014 Tessary"), "notes.md \u2014 Tessary");
        std::string now;
        ASSERT_TRUE(wait_until(
            [&] {
                now = focused_context();
                return !now.empty() && now != before && first_line(ibus({"engine"})) == "libpinyin";
            },
            30s))
            << "the input method cannot start: the focused input context is \"" << now
            << "\" (before the program: \"" << before << "\"), the engine \""
            << first_line(ibus({"engine"})) << "\"";
    }

    // Runs a journey that returns the note it typed. Even ahead of the
    // builds, a stall of the engine past SDL's 300 ms (once in CI: "ha你好",
    // two letters in both journeys at once) has SDL type keys itself beside
    // the engine, which leaves Latin letters among what the engine
    // committed. Such a run is made once more from a new start, and said: a
    // fault of the program's own shows in the second run as well.
    template <class Run>
    void once_more_if_sdl_typed_keys(Run run) {
        const std::string text = run();
        if (std::none_of(text.begin(), text.end(),
                         [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            return;
        std::cerr << "SDL typed keys itself beside the input method (\"" << text
                  << "\"): the journey once more from a new start\n";
        j.stop();
        start_program();
        if (HasFatalFailure()) return;
        run();
    }

    // The input context ibus has focused, as ibus reports it on its own bus.
    // With one engine for every context (ibus's default), focusing a context
    // hands it the engine in use at once; before the program's window has
    // the focus that is ibus's own context, which holds the engine set above.
    // Until the program's context is the focused one, letters are typed as
    // they are.
    std::string focused_context() {
        const std::string address = first_line(ibus({"address"}));
        if (address.empty()) return "";
        std::vector<std::string> argv = {"/usr/bin/env"};
        argv.insert(argv.end(), env_.begin(), env_.end());
        for (const char* a : {"gdbus", "call", "--address"}) argv.emplace_back(a);
        argv.push_back(address);
        for (const char* a :
             {"--dest", "org.freedesktop.IBus", "--object-path", "/org/freedesktop/IBus",
              "--method", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.IBus",
              "CurrentInputContext"})
            argv.emplace_back(a);
        // "(<objectpath '/org/freedesktop/IBus/InputContext_2'>,)"
        const std::string reply = first_line(tool(argv));
        const size_t open = reply.find('\'');
        const size_t close = open == std::string::npos ? open : reply.find('\'', open + 1);
        return close == std::string::npos ? "" : reply.substr(open + 1, close - open - 1);
    }

    void TearDown() override {
        JourneyTest::TearDown();
        j.stop();
        end_process(ibus_);
        // Everything the bus and ibus left behind, until none is left.
        for (int round = 0; round < 20; ++round) {
            std::set<pid_t> left;
            for (pid_t pid : children())
                if (!before_.contains(pid)) left.insert(pid);
            if (left.empty()) break;
            for (pid_t pid : left) ::kill(pid, SIGKILL);
            for (pid_t pid : left) ::waitpid(pid, nullptr, 0);
        }
    }

    std::string ibus(std::vector<std::string> args) {
        std::vector<std::string> argv = {"/usr/bin/env"};
        argv.insert(argv.end(), env_.begin(), env_.end());
        argv.push_back("ibus");
        argv.insert(argv.end(), args.begin(), args.end());
        return tool(argv);
    }

    // Keys one at a time, as typed (xdotool names: "n", "space", "ctrl+z").
    void press(const std::vector<std::string>& keys) { j.keys(keys); }

    // Saves the edited note and returns its bytes once written.
    std::string saved() {
        j.wait_title(kDirty);
        press({"ctrl+s"});
        j.wait_title(kClean);
        return read_file(j.work("notes.md"));
    }

    const std::string kClean = "notes.md \u2014 Tessary";
    const std::string kDirty = "\u25cf notes.md \u2014 Tessary";

    std::vector<std::string> env_;
    std::vector<std::string> program_env_;
    std::string bus_;
    pid_t ibus_ = -1;
    std::set<pid_t> before_;
};

std::vector<std::string> letters(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) out.emplace_back(1, c);
    return out;
}

TEST_F(InputMethod, PinyinIsCommittedIntoTheNote) {
    std::vector<std::string> keys = letters("nihao");
    keys.push_back("space");
    for (const std::string& k : letters("shijie")) keys.push_back(k);
    keys.push_back("1");
    std::string note;
    once_more_if_sdl_typed_keys([&] {
        press(keys);
        return note = saved();
    });
    EXPECT_EQ(note, "\u4f60\u597d\u4e16\u754c");  // 你好世界
}

TEST_F(InputMethod, ShortcutDuringACompositionLeavesNoModifierHeld) {
    std::string first, title, now, title_after;
    once_more_if_sdl_typed_keys([&] {
        std::vector<std::string> keys = letters("nihao");
        keys.push_back("space");
        press(keys);
        first = saved();
        if (first != "\u4f60\u597d") return first;
        title = j.title();

        // Ctrl+Z while "zai" is being composed: the engine keeps the letter
        // and the release of Ctrl.
        press(letters("zai"));
        press({"ctrl+z"});
        keys = letters("ni");
        keys.push_back("space");
        press(keys);
        now = saved();
        title_after = j.title();
        return now;
    });
    ASSERT_EQ(first, "\u4f60\u597d");
    // No new tab (Ctrl+N), no bold markers (Ctrl+I), nothing undone: the
    // note is the first commit and what the engine committed after it,
    // all of it Chinese.
    EXPECT_EQ(title_after, title);
    ASSERT_EQ(now.rfind(first, 0), 0u) << shown(now);
    const std::string after = now.substr(first.size());
    EXPECT_FALSE(after.empty()) << "nothing was committed after the shortcut";
    for (size_t i = 0; i < after.size(); i += 3)
        EXPECT_EQ(static_cast<unsigned char>(after[i]) & 0xF0, 0xE0)
            << "not a CJK character at byte " << i << " of " << shown(after);
    EXPECT_EQ(after.size() % 3, 0u) << shown(after);
}

TEST_F(InputMethod, CompositionInGoToFileIsDrawnInsideTheField) {
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.open_folder(j.work());
    layout.run(CommandKind::QuickOpen);
    const auto field = layout.chrome<chrome::TextField>();
    ASSERT_TRUE(field) << "go to file has no field";
    press({"ctrl+p"});
    ASSERT_TRUE(layout.shown(j, *field)) << "the window shows no empty go to file field";
    const Picture empty = j.grab();

    press(letters("nihao"));
    const Rect f = *field;
    // The composition changes the field and nothing else: not the note
    // behind the overlay, not the rows.
    const Picture composing = j.wait_picture(
        [&](const Picture& p) { return p.changed(empty, f.x, f.y, f.w, f.h) > 50; }, 10s);
    j.screenshot("composing-in-go-to-file");
    EXPECT_GT(composing.changed(empty, f.x, f.y, f.w, f.h), 50) << "no composition in the field";
    EXPECT_EQ(composing.changed(empty, 0, 0, composing.width, composing.height),
              composing.changed(empty, f.x, f.y, f.w, f.h))
        << "the composition shows outside the field";
    const uint32_t accent = accent_color(layout.app().config.settings);
    EXPECT_GT(composing.count(accent, f.x, f.y, f.w, f.h), 5)
        << "the composition is not in the accent";
}

}  // namespace
}  // namespace tsry::journey
