// links: tsry_editor tsry_fonts
// Editor view costs on a 1280 x 800 view of mixed Markdown: the layout after
// one typed character (warm caches) at the top and in the middle of a 100 MB
// note, and in the middle with typewriter scrolling (the view laid out
// upwards and downwards from the caret), a cold layout, vertical caret motion
// and hit testing.
#include "ui/editor/editor_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_text.h"
#include "render/fonts/ui_fonts.h"
#include "ui/editor/editor_navigation.h"

namespace tsry {
namespace {

constexpr size_t kNoteBytes = 100u << 20;
constexpr Rect kRect{0, 0, 1280, 800};

struct Note {
    TextBuffer buf;
    MarkdownIndex index;
    FontSystem fonts = load_ui_fonts();
    EditorStyle style = editor_style(default_settings(), 1.0f);
};

Note& note() {
    static Note* n = [] {
        auto* made = new Note;
        made->buf = new_buffer(Rope::from_text(bench::generate_markdown(kNoteBytes)));
        update_line_index(made->index, made->buf.text, 0, made->buf.text.len_lines());
        return made;
    }();
    return *n;
}

// A view of the note from `line`, with the caret in its sixth line, laid out once.
EditorView warm_view(Note& n, uint64_t line, const EditorStyle& style) {
    EditorView view;
    view.layout_start = n.buf.text.line_to_char(line);
    n.buf.cursor = n.buf.anchor = n.buf.text.line_to_char(line + 5);
    layout_visible_lines(view, n.buf, n.index, style, n.fonts, kRect);
    return view;
}

EditorView warm_view(Note& n, uint64_t line) {
    return warm_view(n, line, n.style);
}

// Each step types into the caret's line: a six-digit counter is rewritten, so
// every frame sees a source it never saw before (one segment to re-lay out).
void typed_character(benchmark::State& state, bool middle, bool typewriter = false) {
    Note& n = note();
    EditorStyle style = n.style;
    style.typewriter = typewriter;
    const uint64_t line = middle ? n.buf.text.len_lines() / 2 : 0;
    EditorView view = warm_view(n, line, style);
    const uint64_t at = n.buf.cursor;
    buffer_replace(n.buf, at, at, Rope::from_text("000000"));
    update_line_index(n.index, n.buf.text, n.buf.changed_from, n.buf.changed_to);
    layout_visible_lines(view, n.buf, n.index, style, n.fonts, kRect);
    unsigned counter = 0;
    char digits[8];
    for (auto _ : state) {
        state.PauseTiming();
        std::snprintf(digits, sizeof digits, "%06u", ++counter % 1000000u);
        buffer_replace(n.buf, at, at + 6, Rope::from_text(digits));
        n.buf.cursor = n.buf.anchor = at + 6;
        update_line_index(n.index, n.buf.text, n.buf.changed_from, n.buf.changed_to);
        state.ResumeTiming();
        layout_visible_lines(view, n.buf, n.index, style, n.fonts, kRect);
        benchmark::DoNotOptimize(view.lines.data());
    }
    buffer_replace(n.buf, at, at + 6, Rope{});
    update_line_index(n.index, n.buf.text, n.buf.changed_from, n.buf.changed_to);
    n.buf.undo_stack.clear();
    state.counters["segments"] = static_cast<double>(view.lines.size());
}

void EditorViewTypedCharacterTop(benchmark::State& state) {
    typed_character(state, false);
}
BENCHMARK(EditorViewTypedCharacterTop)->Unit(benchmark::kMicrosecond);

void EditorViewTypedCharacterMiddle(benchmark::State& state) {
    typed_character(state, true);
}
BENCHMARK(EditorViewTypedCharacterMiddle)->Unit(benchmark::kMicrosecond);

void EditorViewTypedCharacterTypewriter(benchmark::State& state) {
    typed_character(state, true, true);
}
BENCHMARK(EditorViewTypedCharacterTypewriter)->Unit(benchmark::kMicrosecond);

void EditorViewColdLayout(benchmark::State& state) {
    Note& n = note();
    EditorView view = warm_view(n, 0);
    for (auto _ : state) {
        clear_layout_cache(view);
        layout_visible_lines(view, n.buf, n.index, n.style, n.fonts, kRect);
        benchmark::DoNotOptimize(view.lines.data());
    }
    state.counters["segments"] = static_cast<double>(view.lines.size());
}
BENCHMARK(EditorViewColdLayout)->Unit(benchmark::kMicrosecond);

void EditorViewMoveVertical(benchmark::State& state) {
    Note& n = note();
    const uint64_t line = n.buf.text.len_lines() / 2;
    EditorView view = warm_view(n, line);
    n.buf.cursor = n.buf.anchor = n.buf.text.line_to_char(line + 10) + 3;
    bool down = true;
    uint64_t moved = 0;
    for (auto _ : state) {
        const uint64_t before = n.buf.cursor;
        move_vertical(view, n.buf, n.index, n.style, n.fonts,
                      down ? VerticalDirection::Down : VerticalDirection::Up, false);
        down = !down;
        moved += n.buf.cursor != before;
    }
    // Share of moves that changed the caret (1 when every move reached another line).
    state.counters["moved"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
}
BENCHMARK(EditorViewMoveVertical)->Unit(benchmark::kMicrosecond);

void EditorViewHitTest(benchmark::State& state) {
    Note& n = note();
    EditorView view = warm_view(n, n.buf.text.len_lines() / 2);
    float y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hit_test(view, 640.0f, y));
        y = y >= 780.0f ? 0.0f : y + 37.0f;
    }
}
BENCHMARK(EditorViewHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsry
