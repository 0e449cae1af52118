// links: tsry_shell
// Opening the 100 MB note as the program does (page cache warm): open_document
// to the first frame that shows its first screen, the first loaded piece's
// arrival on the UI thread, the
// whole streamed load against `cat file > /dev/null` of the same file in the
// same run, the longest UI-thread step (the messages that arrived plus one
// redraw, as the event loop handles them) while it loads and when its
// analysis lands, and the resident size once the note is open and analysed.
#include "ui/documents/open.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_open.h"

namespace tsry {
namespace {

using bench::Clock;
using bench::ms_since;

void OpenLarge100MB(benchmark::State& state) {
    double first_piece_ms = 0, first_frame_ms = 0, load_ms = 0, longest_step_ms = 0;
    double analysed_ms = 0, loader_ms = 0, analysis_step_ms = 0;
    double first_step_ms = 0;
    size_t steps = 0;
    const bench::OpenTotals totals = bench::open_note_each_iteration(
        state, [&](bench::BenchShell& shell, const Document& d, Clock::time_point start) {
            bool first = true;
            while (is_loading(d)) {
                Clock::time_point arrived;
                double step = shell.step(&arrived);
                longest_step_ms = std::max(longest_step_ms, step);
                ++steps;
                if (!is_loading(d))
                    loader_ms += std::chrono::duration<double, std::milli>(arrived - start).count();
                if (first && d.buffer.text.len_bytes() > 0) {
                    first = false;
                    first_step_ms = std::max(first_step_ms, step);
                    first_frame_ms += ms_since(start);
                    first_piece_ms +=
                        std::chrono::duration<double, std::milli>(arrived - start).count();
                }
            }
            load_ms += ms_since(start);
            if (d.buffer.text.len_bytes() != bench::kNoteBytes) state.SkipWithError("short load");

            // The analysis of the whole text arrives later from the worker.
            while (d.markdown.lines.size() != d.buffer.text.len_lines()) {
                double step = shell.step();
                longest_step_ms = std::max(longest_step_ms, step);
                analysis_step_ms = std::max(analysis_step_ms, step);
            }
            analysed_ms += ms_since(start);
        });
    double n = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = first_frame_ms / n;
    state.counters["first_piece_ms"] = first_piece_ms / n;
    state.counters["load_ms"] = load_ms / n;
    state.counters["done_arrived_ms"] = loader_ms / n;
    state.counters["cat_ms"] = totals.cat_ms / n;
    state.counters["load_per_cat"] = load_ms / totals.cat_ms;
    state.counters["longest_step_ms"] = longest_step_ms;
    state.counters["first_step_ms"] = first_step_ms;        // the first piece and its frame
    state.counters["analysis_step_ms"] = analysis_step_ms;  // the analysis and its frame
    state.counters["steps"] = static_cast<double>(steps) / n;
    state.counters["analysed_ms"] = analysed_ms / n;
    state.counters["rss_MB"] = totals.rss / 1e6;
    state.counters["rss_per_file"] = totals.rss / static_cast<double>(bench::kNoteBytes);
    state.counters["note_rss_per_file"] =
        (totals.rss - totals.rss_before) / static_cast<double>(bench::kNoteBytes);
}
BENCHMARK(OpenLarge100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace tsry
