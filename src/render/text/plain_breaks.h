// Line break opportunities of plain ASCII prose without asking ICU: letters,
// digits, spaces and the punctuation around which the Unicode line breaking
// rules allow no break, so the only opportunities are after runs of spaces
// (and not before a comma, full stop, colon or semicolon even there).
// Interface labels are such lines, and answering them here spares opening
// ICU's break iterator (and reading its rules) for the first frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tsry {

// True when every byte of the line is one of those characters.
bool plain_ascii_line(std::string_view line);

// The byte offsets, in order, where a word follows spaces (never 0), a word
// not starting with one of , . : ; — for a plain_ascii_line, exactly where
// the line may break.
void plain_ascii_breaks(std::string_view line, std::vector<uint32_t>& out);

}  // namespace tsry
