// List continuation: what Enter does in a Markdown document.
#pragma once

namespace tsry {

struct TextBuffer;

// Enter. On a list item ("- ", "* ", "+ ", "1. ", task items "- [ ] ") it
// starts the next item with the same indentation (the next number, an
// unchecked box); on an empty item (nothing but the marker before the caret
// and nothing but white space after it) it removes the marker and its
// indentation instead, ending the list; on any other line it repeats the
// indentation.
void continue_list(TextBuffer& buf);

}  // namespace tsry
