// Word queries: the word under a double click and the word count.
#pragma once

#include <cstddef>

#include "core/buffer/rope.h"
#include "core/editing/line_block.h"

namespace tsry {

// The run of characters of one kind around pos: word characters (Unicode
// letters and numbers, general categories L* and N*, and "_") or the others
// (spaces and punctuation together). The run never crosses CR or LF and
// reaches at most 256 characters to each side. At an LF or the end of the
// text the character before pos decides the kind; a run at the end of the
// text ends at pos.
CharRange word_range_at(const Rope& text, size_t pos);

// Number of words: maximal runs of characters that are not Unicode
// White_Space.
size_t count_words(const Rope& slice);

}  // namespace tsry
