// Cut to 1000 characters either side, so a huge one-line file costs no more
// than a short line.
#include "ui/editor/line_text.h"

#include <algorithm>

namespace tsry {

std::pair<std::string, uint64_t> line_text_around(const Rope& text, uint64_t pos) {
    const uint64_t total = text.len_chars();
    pos = std::min(pos, total);
    const uint64_t line = text.char_to_line(pos);
    const uint64_t line_start = text.line_to_char(line);
    const uint64_t span_end = line + 1 < text.len_lines() ? text.line_to_char(line + 1) : total;
    const uint64_t from = std::max(line_start, pos > 1000 ? pos - 1000 : 0);
    const uint64_t to = std::min(span_end, pos + 1000);
    return {text.slice_string(from, to), pos - from};
}

}  // namespace tsry
