// links: tsry_styling
// Display styling of what the editor shows: a screenful of typical lines and
// one line at the 512-character cap the editor passes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_text.h"
#include "core/styling/markdown_style.h"
#include "core/styling/table_row.h"

namespace {

// 60 lines of mixed Markdown, each cut or padded to 80 characters.
std::vector<std::string> screen_lines() {
    // Sixty-four KiB of seed-7 Markdown gives more than enough lines; the loop stops at 60 kept
    // lines or at the end of the text, whichever comes first.
    const std::string text = tsry::bench::generate_markdown(64 * 1024, 7);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (lines.size() < 60 && pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line with no newline runs to the end of the text.
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Blank lines are skipped and do not count toward the 60, so every styled line has
        // content.
        if (line.empty()) continue;
        size_t cut = 0, chars = 0;
        // Counts characters, not bytes: each step moves past one lead byte and then its
        // continuation bytes (10xxxxxx). A two-byte "é" moves cut by 2 but chars by 1.
        while (cut < line.size() && chars < 80) {
            cut += 1;
            while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                ++cut;
            ++chars;
        }
        line.resize(cut);
        // chars never exceeds 80 here, so this pads short lines with spaces up to exactly 80
        // characters.
        line.append(80 - chars, ' ');
        line += '\n';
        lines.push_back(std::move(line));
    }
    return lines;
}

void StyleScreenful(benchmark::State& state) {
    const std::vector<std::string> lines = screen_lines();
    bool fence = false;
    for (auto _ : state) {
        // Fence state is reset on every pass, so each iteration styles the same sequence of lines
        // in the same states.
        fence = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            tsry::StyledText st = tsry::style_markdown_text(
                lines[i], 0, {.cursor_in = i == 30, .in_fence = fence, .table = true});
            // The view takes fences from the index; follow them the same way here.
            if (lines[i].starts_with("```") || lines[i].starts_with("~~~")) fence = !fence;
            benchmark::DoNotOptimize(st);
        }
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(StyleScreenful)->Unit(benchmark::kMicrosecond);

void StyleLongLine(benchmark::State& state) {
    std::string line;
    uint64_t seed = 3;
    // Paragraphs from successive seeds are joined with their newlines dropped, until exactly 512
    // bytes are gathered.
    while (line.size() < 512) {
        const std::string para = tsry::bench::generate_markdown(2048, seed++);
        for (char c : para)
            if (c != '\n' && line.size() < 512) line += c;
    }
    // Cut back to a character boundary.
    while ((static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
    // After the trailing continuation bytes go, a lead byte (0xC0 or above) left at the end is
    // dropped too.
    if (static_cast<unsigned char>(line.back()) >= 0xC0) line.pop_back();
    for (auto _ : state) {
        tsry::StyledText st = tsry::style_markdown_text(line, 0);
        benchmark::DoNotOptimize(st);
    }
    // Uses the trimmed length, so this can be a few bytes under 512.
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(StyleLongLine)->Unit(benchmark::kMicrosecond);

void StyleTableRowBody(benchmark::State& state) {
    const std::string row = "| **name** | `value` | [link](https://example.com) | plain text |\n";
    const std::vector<uint64_t> widths = {12, 10, 12, 14};
    for (auto _ : state) {
        // The four widths give one width per cell of the row, in order.
        tsry::StyledText st = tsry::style_table_row(row, 0, tsry::kTableBodyRow, widths);
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(StyleTableRowBody)->Unit(benchmark::kMicrosecond);

}  // namespace
