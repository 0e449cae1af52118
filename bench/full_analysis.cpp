// links: tsry_shell
// The full analysis of the 100 MB note end to end, as the program makes it:
// open_document, the streamed load through the shell's message handlers, the
// Markdown worker's analysis of the whole text, and its index taken into the
// UI thread's document (page cache warm, `cat file > /dev/null` of the same
// file timed in the same run as the floor). With keys=1 one character is
// typed as soon as the note's first piece is on screen, so the worker gets an
// edit of the part loaded so far before the load's full request.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_note_file.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/input/window_events.h"

namespace tsry {
namespace {

using bench::Clock;
using bench::ms_since;

void FullAnalysis100MB(benchmark::State& state) {
    const bool type_key = state.range(0) != 0;
    bench::NoteFolder& f = bench::note_folder();
    std::string cat = "cat '" + f.file() + "' > /dev/null";
    bench::command_ms(cat);  // into the page cache
    double cat_ms = 0, load_ms = 0, analysed_ms = 0, after_load_ms = 0, longest_step_ms = 0;
    double rss = 0, rss_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cat_ms += bench::command_ms(cat);
        auto shell = std::make_unique<bench::BenchShell>();
        App& app = shell->app;
        shell->use_workspace(f.path);
        ::malloc_trim(0);
        rss_before = bench::resident_bytes();
        state.ResumeTiming();

        auto start = Clock::now();
        open_document(app, "big.md", 0);
        uint64_t id = *active_document_id(app);
        const Document* d = find_document(app, id);
        bool typed = !type_key;
        while (is_loading(*d)) {
            longest_step_ms = std::max(longest_step_ms, shell->step());
            if (!typed && d->buffer.text.len_bytes() > 0) {
                typed = true;
                window_event(
                    app, shell->loop,
                    wev::KeyboardInput{KeyEvent{CharacterKey{"a"}, true, false, "a", "KeyA"}});
            }
        }
        double loaded = ms_since(start);
        load_ms += loaded;
        const size_t want = bench::kNoteBytes + (type_key ? 1 : 0);
        if (d->buffer.text.len_bytes() != want) state.SkipWithError("short load");

        // The index of the whole text, for the document's current revision.
        while (d->markdown.lines.size() != d->buffer.text.len_lines())
            longest_step_ms = std::max(longest_step_ms, shell->step());
        double done = ms_since(start);
        analysed_ms += done;
        after_load_ms += done - loaded;
        state.PauseTiming();
        ::malloc_trim(0);
        rss = bench::resident_bytes();
        shell.reset();
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cat_ms"] = cat_ms / n;
    state.counters["load_ms"] = load_ms / n;
    state.counters["analysed_ms"] = analysed_ms / n;  // open_document to the index applied
    state.counters["after_load_ms"] = after_load_ms / n;
    state.counters["analysed_per_cat"] = analysed_ms / cat_ms;
    state.counters["longest_step_ms"] = longest_step_ms;
    state.counters["rss_MB"] = rss / 1e6;
    state.counters["note_rss_per_file"] =
        (rss - rss_before) / static_cast<double>(bench::kNoteBytes);
}
BENCHMARK(FullAnalysis100MB)
    ->ArgName("keys")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace tsry
