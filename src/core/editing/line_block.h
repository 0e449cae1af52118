// Selections and whole-line blocks: the ranges the line-wise editing
// operations (indent, outdent, line prefixes) work on.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/buffer/rope.h"

namespace tsry {

struct TextBuffer;

// A range of characters [start, end).
struct CharRange {
    size_t start;  // chars
    size_t end;    // chars, >= start
};

// The selection from the smaller to the larger of cursor and anchor.
CharRange selection_range(const TextBuffer& buf);

// The whole lines a non-empty selection touches: from the start of the
// selection's first line to the start of the line after its last line (or
// the end of the text). A selection that ends exactly at a line start does
// not take in that line, so a block that was selected whole stays the same
// block when it is indented again.
CharRange line_block(const Rope& text, CharRange sel);

// Splits text into lines, each keeping its own line break (any of the rope's
// breaks; CR LF is one). A text that ends with a break has no empty piece
// after it; an empty text gives no pieces.
std::vector<std::string_view> split_keeping_breaks(std::string_view text);

// Copies cursor and anchor into the newest undo record's after-selection, so
// that redo restores the selection an operation set after its replace.
void record_final_selection(TextBuffer& buf);

}  // namespace tsry
