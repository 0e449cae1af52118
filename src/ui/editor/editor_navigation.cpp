// Navigation over the laid-out segments: character and point mappings (binary
// searches over char_map and line_starts), keeping the caret in view, vertical
// caret motion and scrolling by visual lines with a history of starts.
#include "ui/editor/editor_navigation.h"

#include <algorithm>
#include <cmath>

#include "core/styling/styled_text.h"
#include "render/canvas/saturate.h"

namespace tsry {
namespace {

// A caret more than this many characters into its line makes the layout start kLongLineBack
// characters before it: caret 2000 on a line from 1000 gives layout_start 1840.
constexpr uint64_t kLongLineChars = 512;
constexpr uint64_t kLongLineBack = 160;
// With no history, scrolling up inside a line moves back this many characters per line, stopping
// at the line start.
constexpr int64_t kCharsPerScrollLine = 70;
// Past 4096 recorded starts, the oldest 2048 are dropped in one go rather than one per scroll.
constexpr size_t kHistoryMax = 4096;
constexpr size_t kHistoryDrop = 2048;
constexpr int32_t kVerticalScrollLines = 4;
// Before the first layout the caret must lie above this fixed y, not kBottomMargin above the
// view's bottom.
constexpr float kUnlaidLimit = 570;
constexpr float kBottomMargin = 30;

// The index of the caret's segment in view.lines and its position in that segment's buffer.
struct CaretInView {
    size_t segment = 0;
    CaretPosition pos;
};

std::optional<CaretInView> caret_in_view(const EditorView& view, uint64_t cursor) {
    std::optional<size_t> i = segment_for_position(view, cursor);
    if (!i) return std::nullopt;
    const LayoutLine& seg = view.lines[*i];
    std::optional<CaretPosition> pos =
        cursor_position(seg.buffer, char_to_visual_position(seg, cursor));
    if (!pos) return std::nullopt;
    return CaretInView{*i, *pos};
}

// p is clamped to the length, so a position past the end gives the last line's start.
uint64_t line_start_of(const Rope& rope, uint64_t p) {
    return rope.line_to_char(rope.char_to_line(std::min<uint64_t>(p, rope.len_chars())));
}

}  // namespace

TextCursor char_to_visual_position(const LayoutLine& seg, uint64_t p) {
    const uint64_t r = p >= seg.first_char ? p - seg.first_char : 0;
    const auto& map = seg.styled.char_map;
    // First map entry at or after r: a hidden character lands on the next shown one; past every
    // entry, the display's end.
    auto it = std::lower_bound(map.begin(), map.end(), r,
                               [](const CharMapEntry& e, uint64_t v) { return e.source_char < v; });
    const uint64_t d = it == map.end() ? seg.styled.display.size() : it->display_byte;
    const auto& starts = seg.line_starts;
    size_t k = 0;
    if (!starts.empty()) {
        auto s = std::upper_bound(starts.begin(), starts.end(), d);
        k = s == starts.begin() ? 0 : static_cast<size_t>(s - starts.begin() - 1);
    }
    const uint64_t base = starts.empty() ? 0 : starts[k];
    return TextCursor{k, static_cast<size_t>(d >= base ? d - base : 0)};
}

std::optional<uint64_t> hit_test(const EditorView& view, float x, float y) {
    if (!view.laid_out || view.lines.empty()) return std::nullopt;
    const float ry = y - static_cast<float>(view.rect.y);
    const LayoutLine* seg = &view.lines.back();
    // The first segment whose bottom (y plus advance) is below the point takes it; a point below
    // them all goes to the last.
    for (const LayoutLine& l : view.lines)
        if (ry < l.y + l.advance) {
            seg = &l;
            break;
        }
    std::optional<TextCursor> c =
        hit_test(seg->buffer, x - static_cast<float>(view.rect.x), ry - seg->y);
    if (!c) return std::nullopt;
    // Buffer line and byte back to a display byte, then through the styled map to a document
    // character.
    const uint64_t d =
        (c->line < seg->line_starts.size() ? seg->line_starts[c->line] : 0) + c->index;
    return seg->first_char + source_char_at(seg->styled, d);
}

void ensure_cursor_visible(EditorView& view, const TextBuffer& text) {
    const uint64_t cursor = std::min<uint64_t>(text.cursor, text.text.len_chars());
    const uint64_t end = view.lines.empty()
                             ? view.layout_start
                             : view.lines.back().first_char + view.lines.back().styled.end_char;
    const float limit =
        view.laid_out ? static_cast<float>(view.rect.h) - kBottomMargin : kUnlaidLimit;
    // Returns early only when a segment holds the caret, its top is above the limit and the caret
    // lies within layout_start and end; otherwise layout_start moves.
    for (size_t i = 0; i < view.lines.size(); ++i) {
        if (!segment_contains(view, i, cursor)) continue;
        const LayoutLine& seg = view.lines[i];
        std::optional<CaretPosition> pos =
            cursor_position(seg.buffer, char_to_visual_position(seg, cursor));
        if (pos && pos->top + seg.y < limit) {
            if (view.layout_start <= cursor && cursor <= end) return;
            break;
        }
    }
    const uint64_t line_start = line_start_of(text.text, cursor);
    if (cursor - line_start > kLongLineChars)
        view.layout_start = cursor >= kLongLineBack ? cursor - kLongLineBack : 0;
    else
        view.layout_start = line_start;
}

void move_vertical(EditorView& view, TextBuffer& text, const MarkdownIndex& index,
                   const EditorStyle& style, FontSystem& fonts, VerticalDirection direction,
                   bool extend) {
    if (!view.laid_out) return;
    const bool down = direction == VerticalDirection::Down;
    const uint64_t len = text.text.len_chars();
    // A caret moved by anything else since the last vertical move starts a new aim.
    if (view.goal_cursor != text.cursor) view.goal_x.reset();
    // Probes land mid-line: down, 1.5 line heights below the caret's top is the next line's
    // middle; up, half a line above it is the previous one's.
    const float lh = kLineHeightFactor * style.font_size;
    const float offset = down ? 1.5f * lh : -0.5f * lh;
    const float view_h = static_cast<float>(view.rect.h);

    int32_t gx = 0;
    float probe = 0;
    auto aim = [&]() {
        std::optional<CaretInView> caret = caret_in_view(view, text.cursor);
        if (!caret) return false;
        gx = saturating_cast<int32_t>(caret->pos.x);
        // An earlier goal wins over the caret's x, so passing through a short line returns to the
        // old column on a longer one.
        if (view.goal_x) gx = *view.goal_x;
        view.goal_x = gx;
        view.goal_cursor = text.cursor;
        probe = caret->pos.top + view.lines[caret->segment].y + offset;
        return 0 <= probe && probe < view_h;
    };

    // If aiming fails even after scrolling, the caret goes to the text's end or start.
    uint64_t target = down ? len : 0;
    bool aimed = aim();
    if (!aimed) {
        scroll_by_lines(view, text, down ? kVerticalScrollLines : -kVerticalScrollLines);
        layout_visible_lines(view, text, index, style, fonts, view.rect);
        aimed = aim();
    }
    if (aimed) {
        const LayoutLine& last = view.lines.back();
        // Moving down with the probe below a last segment that reaches the text's end also lands
        // at the end.
        const bool below_text =
            down && last.first_char + last.styled.end_char >= len && probe >= last.y + last.height;
        if (!below_text) {
            std::optional<uint64_t> hit =
                hit_test(view, static_cast<float>(int64_t{gx} + view.rect.x),
                         static_cast<float>(view.rect.y) + probe);
            if (!hit) return;
            target = std::min(*hit, len);
        }
    }
    text.cursor = target;
    if (!extend) text.anchor = target;
    // Recording the target keeps goal_x for the next vertical move; any other caret change makes
    // them differ.
    view.goal_cursor = target;
}

void scroll_by_lines(EditorView& view, const TextBuffer& text, int32_t n) {
    const uint64_t len = text.text.len_chars();
    if (n > 0) {
        // Visual lines from the one at layout_start on: with typewriter
        // scrolling, lines above it are laid out too.
        const uint64_t top = std::min<uint64_t>(view.layout_start, len);
        std::vector<uint64_t> starts;
        for (const LayoutLine& seg : view.lines)
            for (const LayoutRun& run : seg.buffer.runs) {
                // A run at the buffer's top is on the segment's first visual line, which starts at
                // first_char.
                if (run.top == 0) {
                    if (seg.first_char >= top) starts.push_back(seg.first_char);
                    continue;
                }
                const uint64_t base =
                    run.line < seg.line_starts.size() ? seg.line_starts[run.line] : 0;
                // The run's first byte in text order: its leftmost glyph
                // when the line is right to left is not where it starts.
                const uint64_t d = base + run.start;
                const uint64_t start = seg.first_char + source_char_at(seg.styled, d);
                if (start >= top) starts.push_back(start);
            }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        // Each step moves to the next start and records the one left: layout_start 100 and starts
        // {100, 140, 180, 220} with n 3 push 100, 140, 180 and stop at 220.
        if (starts.size() >= 2) {
            const size_t steps = std::min<size_t>(static_cast<size_t>(n), starts.size() - 1);
            for (size_t i = 1; i <= steps; ++i) {
                view.scroll_history.push_back(view.layout_start);
                view.layout_start = starts[i];
            }
        }
        if (view.scroll_history.size() > kHistoryMax)
            view.scroll_history.erase(view.scroll_history.begin(),
                                      view.scroll_history.begin() + kHistoryDrop);
        return;
    }
    if (n == 0) return;
    // Negated in 64 bits, so INT32_MIN does not overflow.
    const int64_t k = -int64_t{n};
    if (!view.scroll_history.empty()) {
        for (int64_t i = 0; i < k && !view.scroll_history.empty(); ++i) {
            view.layout_start = std::min<uint64_t>(view.scroll_history.back(), len);
            view.scroll_history.pop_back();
        }
        return;
    }
    const uint64_t start = std::min<uint64_t>(view.layout_start, len);
    const uint64_t line = text.text.char_to_line(start);
    const uint64_t line_start = text.text.line_to_char(line);
    // Inside a line: start 1000, line start 800, n -4 gives 1000 - 280 = 720, raised to 800.
    if (start > line_start) {
        const int64_t back = static_cast<int64_t>(start) - kCharsPerScrollLine * k;
        view.layout_start =
            std::max<uint64_t>(line_start, back < 0 ? 0 : static_cast<uint64_t>(back));
    } else {
        const uint64_t to = line > static_cast<uint64_t>(k) ? line - static_cast<uint64_t>(k) : 0;
        view.layout_start = text.text.line_to_char(to);
    }
}

// With both reset, the next vertical move aims at the caret's own x again.
void clear_goal_x(EditorView& view) {
    view.goal_x.reset();
    view.goal_cursor.reset();
}

}  // namespace tsry
