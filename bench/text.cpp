// links: tsry_fonts tsry_text
// Text engine costs: laying out a screen of editor lines, drawing it into the
// canvas, and the cold start of the interface fonts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "render/fonts/ui_fonts.h"
#include "render/fonts/ui_text.h"
#include "render/text/draw_text.h"

namespace tsry {
namespace {

constexpr int screen_lines = 60;
constexpr size_t line_chars = 100;

// 60 lines of 100 characters of prose, each line different.
std::vector<std::string> screen_text() {
    static const char* words[] = {"the",      "editor",  "keeps",  "notes",  "in",      "plain",
                                  "Markdown", "files",   "with",   "tabs",   "and",     "panes",
                                  "while",    "a",       "worker", "thread", "indexes", "headings",
                                  "for",      "outline", "search", "fast",   "quiet",   "text"};
    std::vector<std::string> lines;
    // A linear congruential step in wrapping unsigned arithmetic; bits from 16 up pick the word,
    // so each line differs while every run gets the same text.
    unsigned k = 7;
    for (int i = 0; i < screen_lines; ++i) {
        std::string line;
        while (line.size() < line_chars) {
            k = k * 1103515245u + 12345u;
            if (!line.empty()) line += ' ';
            line += words[(k >> 16) % (sizeof words / sizeof *words)];
        }
        // Words are added until the line has at least 100 bytes and it is then cut to exactly 100,
        // so the last word may be truncated.
        line.resize(line_chars);
        lines.push_back(std::move(line));
    }
    return lines;
}

TextLayout line_layout(const std::string& text) {
    // Font size 15 with a line height of 1.65 × 15 = 24.75.
    TextLayout l = make_text_layout(15, 1.65f * 15);
    // The width is fixed at 900 and the height is left unset.
    set_size(l, 900.0f, std::nullopt);
    TextAttrs attrs;
    attrs.family = "Segoe UI";
    attrs.color = 0xFFE9E2D6;
    set_text(l, text, attrs);
    return l;
}

void TextLayoutScreen(benchmark::State& state) {
    FontSystem fs = load_ui_fonts();
    const std::vector<std::string> lines = screen_text();
    // One untimed shaping pass fills the caches, so the timed loop measures warm shaping.
    for (const auto& s : lines) {  // warm the shaping caches
        TextLayout l = line_layout(s);
        shape_layout(fs, l);
    }
    for (auto _ : state) {
        for (const auto& s : lines) {
            TextLayout l = line_layout(s);
            shape_layout(fs, l);
            benchmark::DoNotOptimize(l.runs.data());
        }
    }
    // Reported per character: 60 lines × 100 characters = 6,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * screen_lines * static_cast<int64_t>(line_chars));
}
BENCHMARK(TextLayoutScreen)->Unit(benchmark::kMicrosecond);

void TextDrawScreen(benchmark::State& state) {
    FontSystem fs = load_ui_fonts();
    std::vector<TextLayout> layouts;
    // Every layout is built and shaped once before the loop, so only drawing is timed.
    for (const auto& s : screen_text()) {
        layouts.push_back(line_layout(s));
        shape_layout(fs, layouts.back());
    }
    Framebuffer fb;
    resize_framebuffer(fb, 1280, 1600);
    for (auto _ : state) {
        // Clears the damage recorded by the previous pass, so each pass starts from none.
        fb.damage.clear();
        int y = 0;
        for (TextLayout& l : layouts) {
            draw_text(fb, fs, l, 20, y, Rect{0, 0, fb.width, fb.height});
            // The cast drops the fractional part of each height, so lines are placed on whole
            // pixels.
            y += static_cast<int>(layout_height(l));
        }
        benchmark::DoNotOptimize(fb.pixels.data());
    }
}
BENCHMARK(TextDrawScreen)->Unit(benchmark::kMicrosecond);

// Loading the five interface fonts and drawing the first label.
void TextUiFontsColdStart(benchmark::State& state) {
    for (auto _ : state) {
        // Fonts, framebuffer and text cache are all made inside the loop, so every iteration pays
        // the full cold start, including an uncached first label.
        FontSystem fs = load_ui_fonts();
        Framebuffer fb;
        resize_framebuffer(fb, 200, 40);
        UiTextCache cache;
        draw_ui_text(fb, fs, cache, "Segoe UI", "Untitled", Rect{0, 0, 200, 40}, 14, 0xE9E2D6, 0);
        benchmark::DoNotOptimize(fb.pixels.data());
    }
}
BENCHMARK(TextUiFontsColdStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsry
