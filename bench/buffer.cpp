// links: tsry_buffer
// TextBuffer figures on generated Markdown of 1 MB and 100 MB in one run:
// a one-character buffer_replace at random positions (with its undo record),
// and undo plus redo of such a step.
#include <benchmark/benchmark.h>

#include <map>
#include <random>

#include "bench_text.h"
#include "core/buffer/text_buffer.h"

namespace {

using tsry::Rope;
using tsry::TextBuffer;

const Rope& rope_of(size_t bytes) {
    static std::map<size_t, Rope> cache;
    auto it = cache.find(bytes);
    if (it == cache.end())
        it = cache.emplace(bytes, Rope::from_text(tsry::bench::generate_markdown(bytes))).first;
    return it->second;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1 << 20)->Arg(100 << 20);
}

void BufferReplaceOneChar(benchmark::State& state) {
    TextBuffer buf = tsry::new_buffer(rope_of(static_cast<size_t>(state.range(0))));
    Rope x = Rope::from_text("x");
    std::mt19937_64 rng(1);
    uint64_t len = buf.text.len_chars();
    for (auto _ : state) {
        uint64_t at = rng() % len;
        tsry::buffer_replace(buf, at, at + 1, x);  // length stays the same
    }
}
BENCHMARK(BufferReplaceOneChar)->Apply(sizes);

void BufferUndoRedo(benchmark::State& state) {
    TextBuffer buf = tsry::new_buffer(rope_of(static_cast<size_t>(state.range(0))));
    tsry::buffer_replace(buf, 1000, 1001, Rope::from_text("x"));
    for (auto _ : state) {
        tsry::undo(buf);
        tsry::redo(buf);
    }
}
BENCHMARK(BufferUndoRedo)->Apply(sizes);

}  // namespace
