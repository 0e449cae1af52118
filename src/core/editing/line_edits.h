// Line-wise edits: indent and outdent, and the line prefixes of the
// formatting commands (bullets, numbers, headings). Each is one undo step.
#pragma once

#include <string>
#include <string_view>

namespace tsry {

struct TextBuffer;

// One line indented by four spaces, or outdented by one leading tab or up to
// four leading spaces (a line with neither comes back unchanged).
std::string shift_line(bool outdent, std::string_view line);

// The commands indent and outdent. With a selection every line it touches is
// shifted and the whole new block is selected; without one the caret's line
// is shifted and the caret moves with its text.
void indent_lines(TextBuffer& buf, bool outdent);

// The commands bullet ("- "), numbered ("1. ") and heading_1..6 ("#".."###### ",
// heading true). Without heading the prefix is toggled: removed where a line
// starts with it, added elsewhere. With heading any existing hashes and the
// spaces after them give way to the prefix. With a selection every touched
// line is changed and the caret ends after the block.
void toggle_line_prefix(TextBuffer& buf, std::string_view prefix, bool heading);

}  // namespace tsry
