// Editor navigation: the crossings between document positions and the laid-out
// segments of an EditorView (caret placement, clicks, vertical motion,
// scrolling by visual lines, keeping the caret in the laid-out area).
#pragma once

#include <cstdint>
#include <optional>

#include "ui/editor/editor_view.h"

namespace tsry {

enum class VerticalDirection : uint8_t { Up, Down };

// The visual position (text line of the segment's buffer, byte in it; affinity
// before) of document character p; a hidden character maps to the next shown one.
TextCursor char_to_visual_position(const LayoutLine& segment, uint64_t p);

// The document character under a canvas point; none before the first layout
// or without segments.
std::optional<uint64_t> hit_test(const EditorView& view, float x, float y);

// Moves layout_start so that the caret is laid out by the next layout when it
// is not inside the laid-out area now.
void ensure_cursor_visible(EditorView& view, const TextBuffer& text);

// Moves the caret one visual line up or down, aiming at goal_x; scrolls by 4
// visual lines (and lays out again) when the target line is outside the view.
// extend keeps the anchor.
void move_vertical(EditorView& view, TextBuffer& text, const MarkdownIndex& index,
                   const EditorStyle& style, FontSystem& fonts, VerticalDirection direction,
                   bool extend);

// Scrolls by n visual lines (positive: down). Never moves the caret.
void scroll_by_lines(EditorView& view, const TextBuffer& text, int32_t n);

// Forgets the horizontal aim of vertical motion. The shell calls it after every
// caret change that is not a vertical move (typing, horizontal keys, clicks).
void clear_goal_x(EditorView& view);

}  // namespace tsry
