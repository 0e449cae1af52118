// links: tsry_workspace tsry_storage
// Text search over a 100 MB rope (goal: at least 1 GB/s for a plain query),
// and a whole workspace search as the search overlay runs it: scan 10,000
// generated notes (about 100 MB, read from the page cache), load each one and
// find the query in it. The same run times `grep -rF -c` over the same
// folder as the yardstick (goal: within 1.5 times grep's time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench_notes_folder.h"
#include "bench_text.h"
#include "bench_tool.h"
#include "core/storage/folder_storage.h"
#include "core/storage/loader.h"
#include "core/workspace/file_search.h"
#include "core/workspace/scan.h"
#include "core/workspace/text_search.h"

namespace tsry {
namespace {

constexpr size_t kTextBytes = 100u * 1000 * 1000;

const Rope& big_rope() {
    static const Rope rope = Rope::from_text(bench::generate_markdown(kTextBytes, 11));
    return rope;
}

// Whole-text scans: a query that does not occur makes every byte count.
void SearchFindInRope100MB(benchmark::State& state, const char* query, bool case_sensitive) {
    const Rope& rope = big_rope();
    size_t found = 0;
    for (auto _ : state) {
        auto matches = find_in_rope(rope, query, case_sensitive, SIZE_MAX);
        found = matches.size();
        benchmark::DoNotOptimize(matches);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rope.len_bytes()));
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(SearchFindInRope100MB, plain_absent, "Tessary notes", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchFindInRope100MB, folded_absent, "Tessary notes", false)
    ->Unit(benchmark::kMillisecond);
// A frequent word: every hit gets its line and preview.
BENCHMARK_CAPTURE(SearchFindInRope100MB, plain_frequent, "project", true)
    ->Unit(benchmark::kMillisecond);
// The find bar's cap of 500: stops early, so this is the typing latency.
void SearchFindInRopeFirst500(benchmark::State& state) {
    const Rope& rope = big_rope();
    for (auto _ : state) benchmark::DoNotOptimize(find_in_rope(rope, "project", false, 500));
}
BENCHMARK(SearchFindInRopeFirst500)->Unit(benchmark::kMicrosecond);

// kDirect runs the loader's body on this thread: what the search would cost
// without a thread per load (for comparison only; the program always loads
// through the storage).
enum { kWindowed, kSequential, kDirect };

// What the workspace search does, without the 500-row cap so that every file
// is read whatever the query: scan, then load and search each note. The
// sequential form loads one note after another, as plain load_blocking
// calls would.
size_t search_workspace(const FolderStorage& storage, const char* query, int mode) {
    size_t found = 0;
    std::vector<std::string> paths = scan_workspace(storage);
    if (mode == kDirect) {
        for (const std::string& path : paths) {
            Rope text;
            bool ok = false;
            loader_thread(storage.root(), path, [&](LoadEvent event) {
                if (auto* chunk = std::get_if<LoadEvent::Chunk>(&event.value))
                    text.append(chunk->text);
                else
                    ok = std::holds_alternative<LoadEvent::Done>(event.value);
            });
            if (ok) found += find_in_rope(text, query, true, SIZE_MAX).size();
        }
        return found;
    }
    bool sequential = mode == kSequential;
    if (sequential) {
        for (const std::string& path : paths) {
            auto text = load_blocking(storage, path);
            if (!text.ok()) continue;
            found += find_in_rope(*text, query, true, SIZE_MAX).size();
        }
        return found;
    }
    auto files = search_files(storage, paths, query, true, SIZE_MAX, {});
    for (const FileMatches& file : *files) found += file.matches.size();
    return found;
}

void SearchWorkspace10k(benchmark::State& state, const char* query, int mode) {
    const bench::NotesFolder& w = bench::notes_folder();
    FolderStorage storage(w.path);
    size_t found = search_workspace(storage, query, mode);  // into the page cache
    double ours = 0;
    double grep = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        found = search_workspace(storage, query, mode);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        double g = time_tool({"grep", "-rF", "-c", query, w.path});
        state.ResumeTiming();
        if (g < 0) {
            state.SkipWithError("grep failed");
            break;
        }
        grep += g;
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * bench::kNotes * bench::kNoteBytes));
    state.counters["matches"] = static_cast<double>(found);
    state.counters["grep_ms"] = 1000 * grep / static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / static_cast<double>(state.iterations());
    state.counters["ratio_to_grep"] = grep > 0 ? ours / grep : 0;
}
BENCHMARK_CAPTURE(SearchWorkspace10k, absent, "Tessary notes", kWindowed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SearchWorkspace10k, frequent, "project", kWindowed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SearchWorkspace10k, absent_sequential, "Tessary notes", kSequential)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SearchWorkspace10k, absent_direct, "Tessary notes", kDirect)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The scan alone: 101 folder listings and the sort of 10,000 paths.
void SearchScanWorkspace10k(benchmark::State& state) {
    FolderStorage storage(bench::notes_folder().path);
    size_t files = 0;
    for (auto _ : state) {
        auto paths = scan_workspace(storage);
        files = paths.size();
        benchmark::DoNotOptimize(paths);
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(SearchScanWorkspace10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsry
