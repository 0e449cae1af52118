// Character-level edits.
#include "core/editing/text_edits.h"

#include <algorithm>
#include <string>

#include "base/unicode.h"
#include "core/buffer/text_buffer.h"
#include "core/editing/line_block.h"

namespace tsry {

void insert_text(TextBuffer& buf, const Rope& text) {
    CharRange sel = selection_range(buf);
    // An empty selection makes this an insertion at the caret; otherwise the selected text is
    // replaced.
    buffer_replace(buf, sel.start, sel.end, text);
}

void insert_text(TextBuffer& buf, std::string_view text) {
    insert_text(buf, Rope::from_text(text));
}

void replace_range(TextBuffer& buf, size_t start, size_t end, std::string_view text) {
    buffer_replace(buf, start, end, Rope::from_text(text));
}

void delete_char(TextBuffer& buf, bool backward) {
    CharRange sel = selection_range(buf);
    if (sel.start == sel.end) {
        const Rope& text = buf.text;
        size_t c = buf.cursor;
        if (backward) {
            sel.end = c;
            // At position 0 the range is empty, and the early return below leaves the text
            // untouched.
            if (c <= 1) {
                sel.start = 0;
            } else {
                // A CR LF before the caret is deleted as one unit, so no lone CR is left behind.
                bool crlf = text.char_at(c - 2) == U'\r' && text.char_at(c - 1) == U'\n';
                sel.start = crlf ? c - 2 : c - 1;
            }
        } else {
            size_t len = text.len_chars();
            sel.start = c;
            sel.end = std::min(c + 1, len);
            // Forward, a CR LF at the caret is likewise deleted whole.
            if (c + 1 < len && text.char_at(c) == U'\r' && text.char_at(c + 1) == U'\n') {
                sel.end = c + 2;
            }
        }
    }
    // At the start or end of the text there is nothing to delete, and no replace or undo record is
    // made.
    if (sel.start == sel.end) {
        return;
    }
    buffer_replace(buf, sel.start, sel.end, Rope());
}

void wrap_selection(TextBuffer& buf, std::string_view before, std::string_view after) {
    CharRange sel = selection_range(buf);
    std::string wrapped(before);
    wrapped += buf.text.slice_string(sel.start, sel.end);
    wrapped += after;
    buffer_replace(buf, sel.start, sel.end, Rope::from_text(wrapped));
    // Positions are in characters, so before is measured in chars: with "**" around [3,5), the
    // text [5,7) is selected afterwards, the same text inside the markers.
    size_t before_chars = Rope::from_text(before).len_chars();
    buf.anchor = sel.start + before_chars;
    buf.cursor = sel.end + before_chars;
    record_final_selection(buf);
}

// The closer an opening bracket pairs with; quotes close with themselves.
static char closer_of(char ch) {
    switch (ch) {
        case '(':
            return ')';
        case '[':
            return ']';
        case '{':
            return '}';
        default:
            return ch;
    }
}

void auto_pair(TextBuffer& buf, std::string_view typed) {
    CharRange sel = selection_range(buf);
    auto plain_insert = [&] {
        buffer_replace(buf, sel.start, sel.end, Rope::from_text(typed));
        record_final_selection(buf);
    };
    // Anything other than one byte, including a single non-ASCII character, is inserted unpaired.
    if (typed.size() != 1) {
        plain_insert();
        return;
    }
    char ch = typed[0];
    bool opener = ch == '(' || ch == '[' || ch == '{';
    bool closer = ch == ')' || ch == ']' || ch == '}';
    bool quote = ch == '"' || ch == '\'' || ch == '`';
    if (!opener && !closer && !quote) {
        plain_insert();
        return;
    }
    if (closer || quote) {
        // Typed just before the same character, it steps over it: no edit.
        size_t c = buf.cursor;
        // Stepping over happens only with no selection; the cursor and anchor move without an edit
        // or undo record.
        if (sel.start == sel.end && c < buf.text.len_chars() &&
            buf.text.char_at(c) == static_cast<char32_t>(ch)) {
            buf.cursor = c + 1;
            buf.anchor = c + 1;
            return;
        }
        if (closer) {
            plain_insert();
            return;
        }
        // An apostrophe inside a word (don't, it's) is not a quote.
        if (ch == '\'' && buf.cursor > 0 && is_letter_or_number(buf.text.char_at(buf.cursor - 1))) {
            plain_insert();
            return;
        }
    }
    char close = closer_of(ch);
    // With a selection an opener or quote wraps it: "(" around "ab" gives "(ab)" with "ab" still
    // selected.
    if (sel.start != sel.end) {
        wrap_selection(buf, typed, std::string_view(&close, 1));
        return;
    }
    std::string pair{ch, close};
    buffer_replace(buf, sel.start, sel.end, Rope::from_text(pair));
    // The caret goes between the pair: typing "(" at 5 inserts "()" and puts the caret at 6.
    buf.cursor = sel.start + 1;
    buf.anchor = sel.start + 1;
    record_final_selection(buf);
}

}  // namespace tsry
