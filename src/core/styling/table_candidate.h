// Whether a line of a document can belong to a pipe table: short enough to be
// laid out as a row, outside fenced code, and holding a pipe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/buffer/rope.h"
#include "core/markdown/markdown_index.h"

namespace tsry {

// Lines longer than this many characters are never shown as table rows.
inline constexpr uint64_t kTableLineMaxChars = 512;

// Line `line` of text with its line break when it can be a table row, else
// none. Lines the index does not cover yet count as outside any fence.
std::optional<std::string> table_candidate_line(const Rope& text, const MarkdownIndex& index,
                                                uint64_t line);

}  // namespace tsry
