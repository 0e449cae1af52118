// links: tsry_storage
// Streaming load of a 100 MB Markdown file that sits in the page cache (goal:
// at least 1 GB/s including UTF-8 validation and rope building, first chunk
// within 1 ms of the call), and the atomic write of the same text (temporary
// file, fsync, rename, folder fsync).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/utf8.h"
#include "bench_text.h"
#include "core/buffer/text_block.h"
#include "core/storage/folder_storage.h"
#include "core/storage/loader.h"
#include "platform/files/files.h"

namespace tsry {
namespace {

constexpr size_t kFileBytes = 100u * 1000 * 1000;

// One folder with the 100 MB file, made once per run and removed at exit.
struct BenchFolder {
    std::string path;
    std::string text;
    BenchFolder() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/tsry-bench-XXXXXX";
        path = ::mkdtemp(tmpl.data());
        text = bench::generate_markdown(kFileBytes, 7);
        std::ofstream(path + "/big.md", std::ios::binary) << text;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

void LoadStream100MB(benchmark::State& state) {
    BenchFolder& f = folder();
    FolderStorage storage(f.path);
    (void)load_blocking(storage, "big.md");  // into the page cache
    double first_chunk_ms = 0;
    for (auto _ : state) {
        struct Shared {
            std::mutex mutex;
            std::condition_variable ended;
            bool done = false;
            Rope text;  // built as the document would build it
            std::chrono::steady_clock::time_point first;
            bool have_first = false;
        };
        auto shared = std::make_shared<Shared>();
        auto start = std::chrono::steady_clock::now();
        storage.load("big.md", [shared](LoadEvent event) {
            if (auto* chunk = std::get_if<LoadEvent::Chunk>(&event.value)) {
                if (!shared->have_first) {
                    shared->first = std::chrono::steady_clock::now();
                    shared->have_first = true;
                }
                shared->text.append(chunk->text);
                return;
            }
            std::lock_guard lock(shared->mutex);
            shared->done = true;
            shared->ended.notify_all();
        });
        std::unique_lock lock(shared->mutex);
        shared->ended.wait(lock, [&] { return shared->done; });
        if (shared->text.len_bytes() != kFileBytes) state.SkipWithError("short load");
        first_chunk_ms += std::chrono::duration<double, std::milli>(shared->first - start).count();
        benchmark::DoNotOptimize(shared->text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
    state.counters["first_chunk_ms"] =
        benchmark::Counter(first_chunk_ms / static_cast<double>(state.iterations()));
}
BENCHMARK(LoadStream100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadBlocking100MB(benchmark::State& state) {
    BenchFolder& f = folder();
    FolderStorage storage(f.path);
    for (auto _ : state) {
        auto text = load_blocking(storage, "big.md");
        if (!text) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(LoadBlocking100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two passes a streamed load makes over each read, on the same text in
// memory: the UTF-8 check of one 1 MiB read, and building its rope.
void LoadCheckUtf8OneRead(benchmark::State& state) {
    const std::string& text = folder().text;
    size_t at = 0;
    for (auto _ : state) {
        std::string_view piece = std::string_view(text).substr(at, kReadBytes);
        benchmark::DoNotOptimize(check_utf8(piece));
        at = (at + kReadBytes) % (text.size() - kReadBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kReadBytes));
}
BENCHMARK(LoadCheckUtf8OneRead)->Unit(benchmark::kMicrosecond);

void LoadRopeOneRead(benchmark::State& state) {
    const std::string& text = folder().text;
    size_t at = 0;
    for (auto _ : state) {
        size_t end = at + kReadBytes;
        while ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        benchmark::DoNotOptimize(
            Rope::from_valid_text(std::string_view(text).substr(at, end - at)));
        at = (at + kReadBytes) % (text.size() - 2 * kReadBytes);
        while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kReadBytes));
}
BENCHMARK(LoadRopeOneRead)->Unit(benchmark::kMicrosecond);

// What each reader thread of a large load does with one read: its rope built
// over the block in place, checked on the same pass; and the same with the
// read itself into a fresh block.
void LoadRopeOverBlockOneRead(benchmark::State& state) {
    const std::string& text = folder().text;
    auto block = TextBlock::make(kReadBytes);
    std::memcpy(block->data(), text.data(), kReadBytes);
    size_t end = kReadBytes;
    while ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    for (auto _ : state) benchmark::DoNotOptimize(Rope::from_block(block, 0, end));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kReadBytes));
}
BENCHMARK(LoadRopeOverBlockOneRead)->Unit(benchmark::kMicrosecond);

void LoadReadIntoFreshBlock(benchmark::State& state) {
    BenchFolder& f = folder();
    auto file = open_regular_for_reading(f.path + "/big.md");
    if (!file) return state.SkipWithError("cannot open");
    uint64_t at = 0;
    for (auto _ : state) {
        auto block = TextBlock::make_for_reading(kReadBytes);
        benchmark::DoNotOptimize(read_some_at(*file, block->data(), kReadBytes, at));
        at = (at + kReadBytes) % (kFileBytes - kReadBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kReadBytes));
}
BENCHMARK(LoadReadIntoFreshBlock)->Unit(benchmark::kMicrosecond);

void SaveAtomic100MB(benchmark::State& state) {
    BenchFolder& f = folder();
    FolderStorage storage(f.path);
    const Rope text = Rope::from_text(f.text);
    for (auto _ : state) {
        auto st = storage.write_atomically("saved.md", text);
        if (!st) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(SaveAtomic100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void SaveSmallNote(benchmark::State& state) {
    BenchFolder& f = folder();
    FolderStorage storage(f.path);
    const Rope text = Rope::from_text(bench::generate_markdown(4096, 3));
    for (auto _ : state) {
        auto st = storage.write_atomically("note.md", text);
        if (!st) state.SkipWithError("write failed");
    }
}
BENCHMARK(SaveSmallNote)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace tsry
