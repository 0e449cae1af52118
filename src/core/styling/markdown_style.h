// Markdown display styling: turns a piece of Markdown source into its display
// form. Markers are hidden, or shown muted on the caret's line (or everywhere
// when asked); each line is parsed on its own, and fenced code is tracked from
// the fence state the caller passes in.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/styling/styled_text.h"

namespace tsry {

// How a piece of text is styled; the defaults hide every marker.
struct MarkdownStyleOptions {
    bool cursor_in = false;     // the caret is in the text, on cursor_line
    uint64_t cursor_line = 0;   // counts lines within the text; matters only when cursor_in
    bool show_markers = false;  // markers shown muted on every line
    bool in_fence = false;      // the text starts inside a fenced code block
    bool table = false;         // a line holding "|" is shown whole in code style
};

// Styles text (any number of lines). start_char is the source index of its
// first character.
StyledText style_markdown_text(std::string_view text, uint64_t start_char,
                               const MarkdownStyleOptions& options = {});

}  // namespace tsry
