/*
 * Rejects a line by its range, its length and the fence state first, and only then copies its text
 * with its break to look for a '|'.
 */
#include "core/styling/table_candidate.h"

namespace tsry {

std::optional<std::string> table_candidate_line(const Rope& text, const MarkdownIndex& index,
                                                uint64_t line) {
    if (line >= text.len_lines()) return std::nullopt;
    const size_t start = text.line_to_char(line);
    const size_t end = text.line_to_char(line + 1);
    if (end - start > kTableLineMaxChars) return std::nullopt;
    if (line < index.lines.size() && index.lines[line].in_fence()) return std::nullopt;
    std::string s = text.slice_string(start, end);
    if (s.find('|') == std::string::npos) return std::nullopt;
    return s;
}

}  // namespace tsry
