// links: tsry_shell
// The full analysis of the 100 MB note end to end, as the program makes it:
// open_document, the streamed load through the shell's message handlers, the
// Markdown worker's analysis of the whole text, and its index taken into the
// UI thread's document (page cache warm, `cat file > /dev/null` of the same
// file timed in the same run as the floor). With keys=1 one character is
// typed as soon as the note's first piece is on screen, so the worker gets an
// edit of the part loaded so far before the load's full request. note=0 is
// the generated Markdown mix, note=1 a note of the shape people's notes have
// (a heading every eight lines, a quarter of the lines outside ASCII). The
// CPU time is the whole process's, threads that have ended included, from
// open_document to the index applied (cpu_ms) and after the load
// (analysis_cpu_ms), per MB of the note.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_open.h"
#include "ui/input/window_events.h"

namespace tsry {
namespace {

using bench::Clock;
using bench::ms_since;

void FullAnalysis100MB(benchmark::State& state) {
    const bool type_key = state.range(0) != 0;
    const auto kind = state.range(1) != 0 ? bench::NoteKind::UserShaped : bench::NoteKind::Mixed;
    double load_ms = 0, analysed_ms = 0, after_load_ms = 0, longest_step_ms = 0;
    double cpu_ms = 0, analysis_cpu_ms = 0;
    const bench::OpenTotals totals = bench::open_note_each_iteration(
        state,
        [&](bench::BenchShell& shell, const Document& d, Clock::time_point start) {
            const double cpu_start = bench::process_cpu_ms();
            bool typed = !type_key;
            while (is_loading(d)) {
                longest_step_ms = std::max(longest_step_ms, shell.step());
                if (!typed && d.buffer.text.len_bytes() > 0) {
                    typed = true;
                    window_event(
                        shell.app, shell.loop,
                        wev::KeyboardInput{KeyEvent{CharacterKey{"a"}, true, false, "a", "KeyA"}});
                }
            }
            double loaded = ms_since(start);
            const double cpu_loaded = bench::process_cpu_ms();
            load_ms += loaded;
            const size_t want = bench::kNoteBytes + (type_key ? 1 : 0);
            if (d.buffer.text.len_bytes() != want) state.SkipWithError("short load");

            // The index of the whole text, for the document's current revision.
            while (d.markdown.lines.size() != d.buffer.text.len_lines())
                longest_step_ms = std::max(longest_step_ms, shell.step());
            double done = ms_since(start);
            const double cpu_done = bench::process_cpu_ms();
            analysed_ms += done;
            after_load_ms += done - loaded;
            cpu_ms += cpu_done - cpu_start;
            analysis_cpu_ms += cpu_done - cpu_loaded;
        },
        kind);
    double n = static_cast<double>(state.iterations());
    state.counters["cat_ms"] = totals.cat_ms / n;
    state.counters["load_ms"] = load_ms / n;
    state.counters["analysed_ms"] = analysed_ms / n;  // open_document to the index applied
    state.counters["after_load_ms"] = after_load_ms / n;
    state.counters["analysed_per_cat"] = analysed_ms / totals.cat_ms;
    state.counters["longest_step_ms"] = longest_step_ms;
    const double mb = static_cast<double>(bench::kNoteBytes) / 1e6;
    state.counters["cpu_ms"] = cpu_ms / n;
    state.counters["cpu_ms_per_MB"] = cpu_ms / n / mb;
    state.counters["analysis_cpu_ms"] = analysis_cpu_ms / n;
    state.counters["analysis_cpu_ms_per_MB"] = analysis_cpu_ms / n / mb;
    state.counters["rss_MB"] = totals.rss / 1e6;
    state.counters["note_rss_per_file"] =
        (totals.rss - totals.rss_before) / static_cast<double>(bench::kNoteBytes);
}
BENCHMARK(FullAnalysis100MB)
    ->ArgNames({"keys", "note"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace tsry
