// links: tsry_shell
// The overlay lists, which are rebuilt on every keystroke and must be ready
// within a frame:
//   OverlayCommandRows          the command palette filtered on the UI thread (goal ≤ 0.2 ms)
//   OverlayGoToFile10k          one keystroke of go to file over 10,000 paths (goal ≤ 5 ms)
//   OverlayFindInFile100MB      the find bar's rows in a 100 MB note: the first 500 (the
//                               screenful, goal ≤ 20 ms) and every match of a frequent word
//                               (goal ≤ 300 ms), on the search thread; the UI thread's part
//                               of a keystroke is the snapshot alone
//   OverlayWorkspaceSearch10k   search the workspace over 10,000 notes of about 10 kB in the
//                               page cache, every file read (no row cap), timed against
//                               `grep -rF -c` and `rg -F -c` in the same run (goal ≤ 1.0 × grep)
//   OverlayWorkspaceSearch10kCold the same search of an absent phrase with the notes out of the
//                               page cache before each run, ours and `rg -F -c` in turn
//                               (goal ≤ 1.0 × rg)
//   OverlayPaintPalette         painting an open command palette (10 visible rows, the most
//                               a palette shows) (goal ≤ 0.5 ms)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "bench_notes_folder.h"
#include "bench_text.h"
#include "bench_tool.h"
#include "core/storage/folder_storage.h"
#include "core/workspace/file_search.h"
#include "core/workspace/folder_search.h"
#include "core/workspace/scan.h"
#include "core/workspace/text_search.h"
#include "render/fonts/ui_fonts.h"
#include "ui/gui/palette.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/paint/overlays_layout.h"
#include "ui/paint/overlays_parts.h"
#include "ui/tasks/search_threads.h"

namespace tsry {
namespace {

void OverlayCommandRows(benchmark::State& state) {
    const Keymap keymap = first_start_settings().keymap;
    size_t rows = 0;
    for (auto _ : state) {
        auto r = command_rows("sa", keymap, ov::CommandPalette{});
        rows = r.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(OverlayCommandRows)->Unit(benchmark::kMicrosecond);

// 10,000 workspace paths: folders two or three deep, names of a few words.
std::shared_ptr<const std::vector<std::string>> ten_thousand_paths() {
    bench::bench_text_detail::Random r{7};
    std::vector<std::string> paths;
    for (size_t i = 0; i < 10000; ++i) {
        // Appended piece by piece: GCC 12 warns falsely on a chain of + here.
        std::string p = "projects/";
        p += bench::bench_text_detail::word(r);
        if (r.below(2)) {
            p += '/';
            p += bench::bench_text_detail::word(r);
        }
        p += '/';
        p += bench::bench_text_detail::word(r);
        p += '-';
        p += bench::bench_text_detail::word(r);
        p += '-';
        p += std::to_string(i);
        p += ".md";
        paths.push_back(std::move(p));
    }
    std::sort(paths.begin(), paths.end());
    return std::make_shared<const std::vector<std::string>>(std::move(paths));
}

SearchRequest request(OverlayKind kind, std::string query) {
    SearchRequest r;
    r.kind = std::move(kind);
    r.query = std::move(query);
    r.counter = std::make_shared<const std::atomic<uint64_t>>(1);
    r.generation = 1;
    return r;
}

void OverlayGoToFile10k(benchmark::State& state, const char* query) {
    SearchRequest r = request(ov::GoToFile{}, query);
    r.files = ten_thousand_paths();
    size_t rows = 0;
    for (auto _ : state) {
        auto found = search_rows(r);
        rows = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(OverlayGoToFile10k, empty, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayGoToFile10k, typed, "prnote")->Unit(benchmark::kMillisecond);

const Rope& big_note() {
    static const Rope rope = Rope::from_text(bench::generate_markdown(100u * 1000 * 1000, 11));
    return rope;
}

// The rows a keystroke in the find bar gets: capped at 500.
void OverlayFindInFile100MB(benchmark::State& state, const char* query) {
    SearchRequest r = request(ov::FindInFile{}, query);
    r.document = DocumentSnapshot{big_note(), "big.md"};
    size_t rows = 0;
    for (auto _ : state) {
        auto found = search_rows(r);
        rows = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(OverlayFindInFile100MB, first_screenful, "project")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayFindInFile100MB, absent, "Tessary notes")->Unit(benchmark::kMillisecond);

// Every match of a frequent word, each with its line and preview.
void OverlayFindInFile100MBAll(benchmark::State& state) {
    size_t found = 0;
    for (auto _ : state) {
        auto matches = find_in_rope(big_note(), "important", false, SIZE_MAX);
        found = matches.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(OverlayFindInFile100MBAll)->Unit(benchmark::kMillisecond);

// The shared notes folder with its file list, listed once.
struct Workspace {
    std::string path = bench::notes_folder().path;
    std::vector<std::string> files = scan_workspace(FolderStorage(path));
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

void OverlayWorkspaceSearch10k(benchmark::State& state, const char* query, bool case_sensitive,
                               size_t threads) {
    Workspace& w = workspace();
    auto search = [&] {
        size_t found = 0;
        auto files = search_folder(w.path, w.files, query, case_sensitive, SIZE_MAX, {}, threads);
        for (const FileMatches& f : *files) found += f.matches.size();
        return found;
    };
    size_t found = search();  // into the page cache
    double ours = 0, grep = 0, rg = 0;
    const std::string fold = case_sensitive ? "-F" : "-iF";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        found = search();
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        double g = time_tool({"grep", "-r" + fold.substr(1), "-c", query, w.path});
        double r = time_tool({"rg", fold, "-c", query, w.path});
        state.ResumeTiming();
        if (g < 0) {
            state.SkipWithError("grep failed");
            break;
        }
        grep += g;
        rg += r;  // rg missing: reported as a negative time
    }
    const double n = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 10000 * 10000));
    state.counters["matches"] = static_cast<double>(found);
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["grep_ms"] = 1000 * grep / n;
    state.counters["rg_ms"] = 1000 * rg / n;
    state.counters["ratio_to_grep"] = grep > 0 ? ours / grep : 0;
    state.counters["ratio_to_rg"] = rg > 0 ? ours / rg : 0;
}
// The program's pool, and one reading thread for comparison (grep reads
// with one).
BENCHMARK_CAPTURE(OverlayWorkspaceSearch10k, absent, "Tessary notes", true, folder_search_threads())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OverlayWorkspaceSearch10k, frequent, "project", true, folder_search_threads())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OverlayWorkspaceSearch10k, folded_absent, "tessary notes", false,
                  folder_search_threads())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OverlayWorkspaceSearch10k, absent_one_thread, "Tessary notes", true, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OverlayWorkspaceSearch10k, frequent_one_thread, "project", true, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Drops the notes' contents from the page cache (their folders and names
// stay cached). Written pages must reach the disk first: the cache keeps
// dirty ones.
void evict_notes(const Workspace& w) {
    static const bool synced = (::sync(), true);
    (void)synced;
    for (const std::string& f : w.files) {
        const int fd = ::open((w.path + "/" + f).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The same search with the notes read from the disk, as the first search
// after the notes were written or the machine started: ours and rg's each
// after the notes left the page cache, in turn.
void OverlayWorkspaceSearch10kCold(benchmark::State& state, const char* query) {
    Workspace& w = workspace();
    double ours = 0, rg = 0;
    size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        evict_notes(w);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        auto files = search_folder(w.path, w.files, query, true, SIZE_MAX, {});
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        found = 0;
        for (const FileMatches& f : *files) found += f.matches.size();
        evict_notes(w);
        const double r = time_tool({"rg", "-F", "-c", query, w.path});
        state.ResumeTiming();
        if (r < 0) {
            state.SkipWithError("rg failed");
            break;
        }
        rg += r;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["matches"] = static_cast<double>(found);
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["rg_ms"] = 1000 * rg / n;
    state.counters["ratio_to_rg"] = rg > 0 ? ours / rg : 0;
}
BENCHMARK_CAPTURE(OverlayWorkspaceSearch10kCold, absent, "Tessary notes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(7);

void OverlayPaintPalette(benchmark::State& state) {
    static FontSystem fonts = load_ui_fonts();
    Framebuffer fb;
    resize_framebuffer(fb, 1280, 800);
    UiTextCache texts;
    MeasureCache measures;
    FrameHits hits;
    Overlay o;
    o.kind = ov::CommandPalette{};
    o.query = "";
    o.items = command_rows("", first_start_settings().keymap, ov::CommandPalette{});
    o.selected = 3;
    const Palette palette = dark_palette(0xD9AA72);
    size_t regions = 0;
    for (auto _ : state) {
        hits.hit_regions.clear();
        DrawContext c{fb,   fonts,   texts, measures, hits,  "Segoe UI",
                      1.0f, palette, false, true,     false, std::pair{640.0, 300.0}};
        paint_palette(o, c, Rect{0, 0, 1280, 800}, 30, {});
        regions = hits.hit_regions.size();
    }
    state.counters["regions"] = static_cast<double>(regions);
    state.counters["visible_rows"] = static_cast<double>(
        palette_geometry(o.kind, 1.0f, Rect{0, 0, 1280, 800}, 30, o.items.size()).fit);
}
BENCHMARK(OverlayPaintPalette)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsry
