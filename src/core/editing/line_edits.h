// Line-wise edits: indent and outdent, and the line prefixes of the
// formatting commands (bullets, numbers, headings). Each is one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tsry {

struct TextBuffer;

// Which way lines move.
enum class Shift : uint8_t { Indent, Outdent };

// How a line prefix is applied (toggle_line_prefix).
enum class LinePrefix : uint8_t { List, Heading };

// One line indented by four spaces, or outdented by one leading tab or up to
// four leading spaces (a line with neither comes back unchanged).
std::string shift_line(Shift shift, std::string_view line);

// The commands indent and outdent. With a selection every line it touches is
// shifted and the whole new block is selected; without one the caret's line
// is shifted and the caret moves with its text.
void indent_lines(TextBuffer& buf, Shift shift);

// The commands bullet ("- "), numbered ("1. ") and heading_1..6 ("#".."###### ",
// LinePrefix::Heading). A list prefix is toggled: removed where a line starts
// with it, added elsewhere. A heading prefix takes the place of any existing
// hashes and the spaces after them. With a selection every touched
// line is changed and the caret ends after the block.
void toggle_line_prefix(TextBuffer& buf, std::string_view prefix, LinePrefix mode);

}  // namespace tsry
