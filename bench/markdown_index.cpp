// links: tsry_markdown tsry_buffer
// Markdown line index: full analysis of a large text (the generated Markdown
// mix, and a note of the shape people's notes have: a heading every eight
// lines, a quarter of the lines outside ASCII), the incremental update after
// a one-character edit, and copying an index for another thread. The CPU
// time of an analysis is the whole process's, its helper threads included.
#include "core/markdown/markdown_index.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <ctime>
#include <map>

#include "bench_text.h"
#include "bench_user_note.h"
#include "core/persist/leaf_pages.h"

namespace tsry {
namespace {

// user: the note of people's shape instead of the generated mix.
const Rope& text_of(size_t bytes, bool user = false) {
    static std::map<std::pair<size_t, bool>, Rope> cache;
    auto it = cache.find({bytes, user});
    if (it == cache.end())
        it = cache
                 .emplace(std::pair(bytes, user),
                          Rope::from_text(user ? bench::generate_user_note(bytes, 1)
                                               : bench::generate_markdown(bytes, 1)))
                 .first;
    return it->second;
}

MarkdownIndex full(const Rope& text) {
    MarkdownIndex index;
    update_line_index(index, text, 0, text.len_lines());
    return index;
}

// Heap bytes in use (allocated and not freed) and the leaf pages cut, for
// the index's own size.
double heap_in_use() {
    struct mallinfo2 m = ::mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd + persist_detail::leaf_pages_bytes());
}

// CPU time of the whole process (every thread, ended ones too), in ms.
double process_cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's CPU time of the analyses of the last analyse_each_iteration.
double g_cpu_ms = 0;

// The full analysis of text each iteration, timed; the heap the last index
// held, measured untimed.
double analyse_each_iteration(benchmark::State& state, const Rope& text) {
    double index_bytes = 0;
    g_cpu_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double before = heap_in_use();
        const double cpu = process_cpu_ms();
        state.ResumeTiming();
        MarkdownIndex index = full(text);
        g_cpu_ms += process_cpu_ms() - cpu;
        benchmark::DoNotOptimize(index);
        state.PauseTiming();  // freeing the index is not part of the analysis
        index_bytes = heap_in_use() - before;
        index = MarkdownIndex();
        state.ResumeTiming();
    }
    return index_bytes;
}

void MarkdownIndexFullAnalysis(benchmark::State& state) {
    const Rope& text = text_of(static_cast<size_t>(state.range(0)) << 20, state.range(1) != 0);
    const double index_bytes = analyse_each_iteration(state, text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.len_bytes()));
    state.counters["cpu_ms_per_MB"] = g_cpu_ms / static_cast<double>(state.iterations()) /
                                      (static_cast<double>(text.len_bytes()) / 1e6);
    double lines = static_cast<double>(text.len_lines());
    state.counters["lines"] = lines;
    // What the index holds: for the memory goal of a large note open.
    state.counters["index_MB"] = index_bytes / 1e6;
    state.counters["index_bytes_per_line"] = index_bytes / lines;
    state.counters["index_per_text"] = index_bytes / static_cast<double>(text.len_bytes());
}
BENCHMARK(MarkdownIndexFullAnalysis)
    ->ArgNames({"MiB", "user"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Types a character in the middle of the text and deletes it again, each
// followed by the incremental update; one iteration is one rope edit plus the
// index update (the rope edit is included, so this is an upper bound).
void MarkdownIndexEditUpdate(benchmark::State& state) {
    Rope text = text_of(static_cast<size_t>(state.range(0)) << 20);
    MarkdownIndex index = full(text);
    const size_t at = text.line_to_char(text.len_lines() / 2) + 3;
    const uint64_t line = text.char_to_line(at);
    const Rope x = Rope::from_text("x");
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            text.remove(at, at + 1);
        else
            text.insert(at, x);
        typed = !typed;
        update_line_index(index, text, line, line + 1);
        benchmark::DoNotOptimize(index);
    }
    state.counters["lines"] = static_cast<double>(index.lines.size());
}
BENCHMARK(MarkdownIndexEditUpdate)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Enter and Backspace in the middle of the text: the line count changes, so
// the heading keys after the edit are rebuilt (in proportion to the number of
// headings after it).
void MarkdownIndexNewLineUpdate(benchmark::State& state) {
    Rope text = text_of(static_cast<size_t>(state.range(0)) << 20);
    MarkdownIndex index = full(text);
    const size_t at = text.line_to_char(text.len_lines() / 2) + 3;
    const uint64_t line = text.char_to_line(at);
    const Rope nl = Rope::from_text("\n");
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            text.remove(at, at + 1);
            update_line_index(index, text, line, line + 1);
        } else {
            text.insert(at, nl);
            update_line_index(index, text, line, line + 2);
        }
        typed = !typed;
        benchmark::DoNotOptimize(index);
    }
    state.counters["headings"] = static_cast<double>(index.headings.size());
}
BENCHMARK(MarkdownIndexNewLineUpdate)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The index's own memory per line for notes of short, mixed and long lines
// and of people's shape (20 MB each, held in text blocks as a loaded note is): the records, the
// heading maps and whatever copies of line text it makes, from the heap in
// use before and after the analysis.
enum class LineShape { Short, Mixed, Long, User };

const Rope& shaped_text(LineShape shape) {
    constexpr size_t kBytes = 20u << 20;
    static std::map<LineShape, Rope> cache;
    auto it = cache.find(shape);
    if (it != cache.end()) return it->second;
    std::string text;
    switch (shape) {
        case LineShape::Short:
            text = bench::generate_lines(kBytes, 6, 18);
            break;
        case LineShape::Mixed:
            text = bench::generate_markdown(kBytes, 3);
            break;
        case LineShape::Long:
            text = bench::generate_lines(kBytes, 800, 3000);
            break;
        case LineShape::User:
            text = bench::generate_user_note(kBytes, 3);
            break;
    }
    return cache.emplace(shape, Rope::from_text(text)).first->second;
}

void IndexBytesPerLine(benchmark::State& state, LineShape shape) {
    const Rope& text = shaped_text(shape);
    const double index_bytes = analyse_each_iteration(state, text);
    double lines = static_cast<double>(text.len_lines());
    state.counters["line_bytes"] = static_cast<double>(text.len_bytes()) / lines;
    state.counters["index_bytes_per_line"] = index_bytes / lines;
    state.counters["index_per_text"] = index_bytes / static_cast<double>(text.len_bytes());
    state.counters["cpu_ms_per_MB"] = g_cpu_ms / static_cast<double>(state.iterations()) /
                                      (static_cast<double>(text.len_bytes()) / 1e6);
}
BENCHMARK_CAPTURE(IndexBytesPerLine, short, LineShape::Short)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(IndexBytesPerLine, mixed, LineShape::Mixed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(IndexBytesPerLine, long, LineShape::Long)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(IndexBytesPerLine, user, LineShape::User)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void MarkdownIndexCopy(benchmark::State& state) {
    MarkdownIndex index = full(text_of(100 << 20));
    for (auto _ : state) {
        MarkdownIndex copy = index;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(MarkdownIndexCopy)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace tsry
