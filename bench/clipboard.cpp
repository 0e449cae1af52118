// links: tsry_shell tsry_journey
// The clipboard on a real X server (an Xvfb of the benchmark's own) with
// xclip as the other program.
//
// ClipboardRoundTrip20MB: the program's copy of a 20 MB note (select all,
// copy) read by `xclip -o > /dev/null`, then `xclip -i` of the same bytes
// pasted into a new note, beside xclip copying the file to itself through
// the clipboard (`xclip -i`, then `xclip -o > /dev/null`) in the same run.
// Each of the program's two ways is set against xclip's round trip.
//
// ClipboardServe100MB: the longest UI-thread step (a key typed into the
// note and the frame after it) while `xclip -o` reads a 100 MB copy, with
// the copy command's own step beside it.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>

#include "bench_note_file.h"
#include "bench_tool.h"
#include "core/markdown/markdown_index.h"
#include "platform/clipboard/clipboard_x11.h"
#include "support/journey.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/input/window_events.h"

namespace tsry {
namespace {

using bench::Clock;
using bench::ms_since;

// A shell with the real clipboard and its active note holding the text.
std::unique_ptr<bench::BenchShell> shell_with_note(const std::string& text) {
    auto shell = std::make_unique<bench::BenchShell>();
    App& app = shell->app;
    app.services.make_clipboard = make_x11_clipboard;
    Document& d = app.tabs.documents.at(*active_document_id(app.tabs));
    d.buffer = new_buffer(Rope::from_text(text));
    update_line_index(d.markdown, d.buffer.text, 0, d.buffer.text.len_lines());
    redraw(app, shell->loop);
    return shell;
}

const std::string kXclip = "xclip -selection clipboard";

void ClipboardRoundTrip20MB(benchmark::State& state) {
    journey::VirtualDisplay display(640, 480, journey::WindowManager::None);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    TempFolder dir;
    const std::string text = bench::generate_markdown(20'000'000, 5);
    const std::string file = dir.at("note.md");
    std::ofstream(file, std::ios::binary) << text;
    auto shell = shell_with_note(text);
    App& app = shell->app;
    double copy_ms = 0, out_ms = 0, in_ms = 0, paste_ms = 0, xclip_ms = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        run_command(app, CommandKind::SelectAll, 0);
        run_command(app, CommandKind::Copy, 0);
        copy_ms += ms_since(t);
        out_ms += bench::command_ms(kXclip + " -o > /dev/null");

        in_ms += bench::command_ms(kXclip + " -i '" + file + "'");
        run_command(app, CommandKind::New, 0);
        t = Clock::now();
        run_command(app, CommandKind::Paste, 0);
        paste_ms += ms_since(t);
        const Document& pasted = app.tabs.documents.at(*active_document_id(app.tabs));
        if (pasted.buffer.text.len_bytes() != text.size()) state.SkipWithError("short paste");

        xclip_ms +=
            bench::command_ms(kXclip + " -i '" + file + "' && " + kXclip + " -o > /dev/null");
        // Back to the 20 MB note, the new one's text dropped.
        state.PauseTiming();
        run_command(app, CommandKind::CloseTab, 0);
        app.status.clear();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["copy_ms"] = copy_ms / n;    // select all and copy
    state.counters["out_ms"] = out_ms / n;      // xclip -o of the copy
    state.counters["in_ms"] = in_ms / n;        // xclip -i of the file
    state.counters["paste_ms"] = paste_ms / n;  // paste into a new note
    state.counters["xclip_ms"] = xclip_ms / n;  // xclip -i, then xclip -o
    // Each way is one owner and one reader, as xclip's round trip is.
    state.counters["copy_way_per_xclip"] = (copy_ms + out_ms) / xclip_ms;
    state.counters["paste_way_per_xclip"] = (in_ms + paste_ms) / xclip_ms;
}
BENCHMARK(ClipboardRoundTrip20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One UI-thread step: a key typed into the active note and the frame after
// it; its time in milliseconds.
double type_one_key(bench::BenchShell& shell) {
    KeyEvent key;
    key.key = CharacterKey{"x"};
    key.text = "x";
    const auto t = Clock::now();
    window_event(shell.app, shell.loop, wev::KeyboardInput{key});
    redraw(shell.app, shell.loop);
    return ms_since(t);
}

struct Steps {
    double longest_ms = 0;
    size_t count = 0, over_16ms = 0;
    void add(double ms) {
        longest_ms = std::max(longest_ms, ms);
        ++count;
        over_16ms += ms > 16.0;
    }
};

void ClipboardServe100MB(benchmark::State& state) {
    journey::VirtualDisplay display(640, 480, journey::WindowManager::None);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    const std::string text = bench::generate_markdown(100'000'000, 6);
    auto shell = shell_with_note(text);
    App& app = shell->app;
    double copy_step_ms = 0, read_ms = 0;
    Steps serving, alone;
    for (auto _ : state) {
        auto t = Clock::now();
        run_command(app, CommandKind::SelectAll, 0);
        run_command(app, CommandKind::Copy, 0);
        redraw(app, shell->loop);
        copy_step_ms = std::max(copy_step_ms, ms_since(t));
        // Typing at the end of the note, not over the selection; the first
        // key scrolls there (a long step of its own).
        Document& d = app.tabs.documents.at(*active_document_id(app.tabs));
        d.buffer.anchor = d.buffer.cursor;
        type_one_key(*shell);

        // A key every 5 ms until xclip has the whole copy.
        const auto start = Clock::now();
        const pid_t reader = spawn_quiet({"xclip", "-selection", "clipboard", "-o"});
        size_t steps = 0;
        while (::waitpid(reader, nullptr, WNOHANG) == 0) {
            serving.add(type_one_key(*shell));
            ++steps;
            ::usleep(5000);
        }
        read_ms += ms_since(start);
        // As many keys with nobody reading: what typing into this note
        // costs by itself.
        for (size_t i = 0; i < steps; ++i) {
            alone.add(type_one_key(*shell));
            ::usleep(5000);
        }
    }
    const double n = double(state.iterations());
    state.counters["copy_step_ms"] = copy_step_ms;
    state.counters["xclip_read_ms"] = read_ms / n;
    state.counters["longest_step_ms"] = serving.longest_ms;
    state.counters["steps_over_16ms"] = double(serving.over_16ms);
    state.counters["steps"] = double(serving.count);
    state.counters["alone_longest_step_ms"] = alone.longest_ms;
    state.counters["alone_steps_over_16ms"] = double(alone.over_16ms);
}
BENCHMARK(ClipboardServe100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace tsry
