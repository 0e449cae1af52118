// links: tsry_buffer
// Rope figures on generated Markdown of 1 MB and 100 MB in one run: build
// rate, index conversions, snapshot copy, a 1 MB slice, and the heap held by
// a built rope relative to its text (counted by replacing operator new).
#include "core/buffer/rope.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <random>

#include "bench_text.h"

namespace {

std::atomic<size_t> g_live_bytes{0};

}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_live_bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    return p;
}
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (!p) return;
    g_live_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

using tsry::Rope;

const std::string& text_of(size_t bytes) {
    static std::map<size_t, std::string> cache;
    auto it = cache.find(bytes);
    if (it == cache.end()) it = cache.emplace(bytes, tsry::bench::generate_markdown(bytes)).first;
    return it->second;
}

const Rope& rope_of(size_t bytes) {
    static std::map<size_t, Rope> cache;
    auto it = cache.find(bytes);
    if (it == cache.end()) it = cache.emplace(bytes, Rope::from_text(text_of(bytes))).first;
    return it->second;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1 << 20)->Arg(100 << 20);
}

void RopeBuild(benchmark::State& state) {
    const std::string& text = text_of(static_cast<size_t>(state.range(0)));
    // The first build of a size touches fresh pages; time the steady state.
    { Rope warm = Rope::from_text(text); }
    for (auto _ : state) {
        Rope r = Rope::from_text(text);
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        { Rope drop = std::move(r); }  // freeing is not building
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RopeBuild)->Apply(sizes)->Unit(benchmark::kMillisecond);

void RopeMemory(benchmark::State& state) {
    const std::string& text = text_of(static_cast<size_t>(state.range(0)));
    double ratio = 0, node_ratio = 0;
    for (auto _ : state) {
        size_t before = g_live_bytes.load();
        Rope r = Rope::from_text(text);
        size_t after = g_live_bytes.load();
        ratio = double(after - before) / double(text.size());
        node_ratio = double(r.node_bytes()) / double(text.size());
        benchmark::DoNotOptimize(r);
    }
    state.counters["heap_per_text_byte"] = ratio;
    state.counters["node_bytes_per_text_byte"] = node_ratio;
}
BENCHMARK(RopeMemory)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond);

void RopeCharToLine(benchmark::State& state) {
    const Rope& r = rope_of(static_cast<size_t>(state.range(0)));
    std::mt19937_64 rng(1);
    size_t n = r.len_chars();
    for (auto _ : state) benchmark::DoNotOptimize(r.char_to_line(rng() % (n + 1)));
    state.counters["lines"] = double(r.len_lines());
}
BENCHMARK(RopeCharToLine)->Apply(sizes);

void RopeLineToChar(benchmark::State& state) {
    const Rope& r = rope_of(static_cast<size_t>(state.range(0)));
    std::mt19937_64 rng(2);
    size_t n = r.len_lines();
    for (auto _ : state) benchmark::DoNotOptimize(r.line_to_char(rng() % (n + 1)));
}
BENCHMARK(RopeLineToChar)->Apply(sizes);

void RopeCharToByte(benchmark::State& state) {
    const Rope& r = rope_of(static_cast<size_t>(state.range(0)));
    std::mt19937_64 rng(3);
    size_t n = r.len_chars();
    for (auto _ : state) benchmark::DoNotOptimize(r.char_to_byte(rng() % (n + 1)));
}
BENCHMARK(RopeCharToByte)->Apply(sizes);

void RopeSnapshotCopy(benchmark::State& state) {
    const Rope& r = rope_of(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Rope copy = r;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(RopeSnapshotCopy)->Apply(sizes);

void RopeSlice1MB(benchmark::State& state) {
    const Rope& r = rope_of(static_cast<size_t>(state.range(0)));
    std::mt19937_64 rng(4);
    size_t span = std::min<size_t>(1 << 20, r.len_chars());
    for (auto _ : state) {
        size_t a = rng() % (r.len_chars() - span + 1);
        Rope s = r.slice(a, a + span);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(RopeSlice1MB)->Apply(sizes);

// The rope is not shared, so every edit frees the path it replaces (with a
// shared original, as after a snapshot, each edit also allocates fresh memory
// for the copied path; BufferReplaceOneChar shows that case).
void RopeInsertOneChar(benchmark::State& state) {
    Rope r = Rope::from_text(text_of(static_cast<size_t>(state.range(0))));
    Rope x = Rope::from_text("x");
    std::mt19937_64 rng(5);
    for (auto _ : state) r.insert(rng() % (r.len_chars() + 1), x);
}
BENCHMARK(RopeInsertOneChar)->Apply(sizes);

}  // namespace
