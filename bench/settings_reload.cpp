// links: tsry_shell
// settings.toml changed by another program while the editor runs: from the
// moment a second process is asked to rename a new settings.toml over the
// old one (as editors save) to the first frame painted with the new settings,
// through the real folder watch, the reload thread and the UI thread's
// handling, on the headless window with real threads. The theme changes
// each time, so the frame shows it. Beside it, the same rename of a file
// nobody waits for, asked and answered: the other process's own part.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench_note_file.h"
#include "core/storage/folder_storage.h"
#include "platform/window/headless.h"
#include "render/fonts/ui_fonts.h"
#include "ui/app/new_app.h"
#include "ui/app/window_creation.h"
#include "ui/gui/palette.h"
#include "ui/messages/user_event.h"
#include "ui/paint/frame.h"
#include "ui/state/app.h"

namespace tsry {
namespace {

using Clock = std::chrono::steady_clock;

struct ConfigFolder {
    std::string path;
    ConfigFolder() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/tsry-bench-XXXXXX";
        path = ::mkdtemp(tmpl.data());
    }
    ~ConfigFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string at(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(at(name), std::ios::binary | std::ios::trunc) << text;
    }
};

// The App with real threads and fonts on a headless window, its
// configuration in the folder.
struct ReloadShell {
    HeadlessEventLoop loop;
    Receiver<AppMessage> messages;
    App app;

    explicit ReloadShell(const std::string& config_folder) : app(make(config_folder)) {
        resumed(app, loop);
        redraw(app, loop);  // the first frame starts the font and configuration threads
    }

    // Hands over what has arrived and paints when a frame was asked for,
    // as the event loop does, until done() holds or 20 s passed.
    template <class Done>
    bool run_until(Done done) {
        const auto limit = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (Clock::now() > limit) return false;
            auto arrived = messages.take_all();
            for (AppMessage& m : arrived) user_event(app, loop, std::move(m));
            if (loop.window->redraw_pending) {
                loop.window->redraw_pending = false;
                redraw(app, loop);
            } else if (arrived.empty()) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        return true;
    }

    uint32_t background() const {
        const HeadlessPresenter& p = *loop.presenter;
        return p.pixels.at(size_t{p.current.height / 2} * p.current.width + p.current.width / 2);
    }

  private:
    App make(const std::string& config_folder) {
        return bench::make_bench_app(loop, messages, config_folder);
    }
};

// Another process that renames one file over another each time it is
// asked (a byte on a pipe) and says when it has (a byte back): a fork of
// this one, which only reads, renames and writes.
class Renamer {
  public:
    struct Paths {
        std::string from, to;
    };
    const Paths settings, unwatched;

    Renamer(Paths settings_pair, Paths unwatched_pair)
        : settings(std::move(settings_pair)), unwatched(std::move(unwatched_pair)) {
        int ask[2], told[2];
        if (::pipe(ask) != 0 || ::pipe(told) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ask[1]);
            ::close(told[0]);
            char which;
            while (::read(ask[0], &which, 1) == 1) {
                const Paths& p = which == 's' ? settings : unwatched;
                const char ok = ::rename(p.from.c_str(), p.to.c_str()) == 0 ? 'y' : 'n';
                if (::write(told[1], &ok, 1) != 1) break;
            }
            ::_exit(0);
        }
        ::close(ask[0]);
        ::close(told[1]);
        ask_ = ask[1];
        told_ = told[0];
    }
    ~Renamer() {
        if (ask_ >= 0) ::close(ask_);
        if (told_ >= 0) ::close(told_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return pid_ > 0 && ask_ >= 0; }

    // 's' renames settings, 'u' the unwatched pair.
    bool ask(char which) const { return ::write(ask_, &which, 1) == 1; }
    bool done() const {
        char ok = 0;
        return ::read(told_, &ok, 1) == 1 && ok == 'y';
    }

  private:
    pid_t pid_ = -1;
    int ask_ = -1, told_ = -1;
};

void SettingsChangedByAnotherProgram(benchmark::State& state) {
    ConfigFolder config;
    config.write("settings.toml", "theme = \"dark\"\n");
    // Forked before the App starts its threads.
    Renamer other({config.at("settings.new"), config.at("settings.toml")},
                  {config.at("unwatched.new"), config.at("unwatched")});
    if (!other.ready()) {
        state.SkipWithError("no second process");
        return;
    }
    ReloadShell shell(config.path);
    const uint32_t dark = dark_palette(0).bg, light = light_palette(0).bg;
    if (!shell.run_until([&] {
            return shell.app.config.settings_watch.has_value() && shell.background() == dark &&
                   shell.app.modal.font_families.size() > 0;
        })) {
        state.SkipWithError("the configuration, its watch or the fonts never came");
        return;
    }
    double rename_ms = 0;
    bool to_light = true;
    for (auto _ : state) {
        config.write("settings.new", to_light ? "theme = \"light\"\n" : "theme = \"dark\"\n");
        config.write("unwatched.new", "x");
        // The other process's own part: a rename nobody waits for.
        auto t = Clock::now();
        if (!other.ask('u') || !other.done()) {
            state.SkipWithError("the rename failed");
            return;
        }
        rename_ms += std::chrono::duration<double, std::milli>(Clock::now() - t).count();

        const uint32_t want = to_light ? light : dark;
        const auto start = Clock::now();
        other.ask('s');
        const bool painted = shell.run_until([&] { return shell.background() == want; });
        const auto end = Clock::now();
        if (!other.done() || !painted) {
            state.SkipWithError("the new settings were never painted");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        to_light = !to_light;
    }
    state.counters["rename_ms"] = rename_ms / static_cast<double>(state.iterations());
}
BENCHMARK(SettingsChangedByAnotherProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

}  // namespace
}  // namespace tsry
