// Markdown display styling: turns a piece of Markdown source into its display
// form. Markers are hidden, or shown muted on the caret's line (or everywhere
// when asked); each line is parsed on its own, and fenced code is tracked from
// the fence state the caller passes in.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/styling/styled_text.h"

namespace tsry {

// Styles text (any number of lines). start_char is the source index of its
// first character; cursor_line counts lines within text and matters only when
// cursor_in. in_fence: text starts inside a fenced code block. table: a line
// holding "|" is shown whole in code style.
StyledText style_markdown_text(std::string_view text, uint64_t start_char, bool cursor_in,
                               uint64_t cursor_line, bool show_markers, bool in_fence, bool table);

}  // namespace tsry
