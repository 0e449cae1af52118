// Selections, line blocks and line splitting.
#include "core/editing/line_block.h"

#include <algorithm>

#include "base/check.h"
#include "core/buffer/text_buffer.h"

namespace tsry {

CharRange selection_range(const TextBuffer& buf) {
    return {std::min(buf.cursor, buf.anchor), std::max(buf.cursor, buf.anchor)};
}

CharRange line_block(const Rope& text, CharRange sel) {
    size_t first = text.char_to_line(sel.start);
    size_t last = text.char_to_line(sel.end);
    if (sel.end > sel.start && text.line_to_char(last) == sel.end) {
        last -= 1;  // sel.start lies on an earlier line, so last >= first
    }
    return {text.line_to_char(first), text.line_to_char(last + 1)};
}

// Byte length of the line break starting at text[i], or 0 if none starts there.
static size_t break_len_at(std::string_view text, size_t i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\r') {
        // CR followed by LF is one two-byte break; a lone CR is a one-byte break.
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    }
    // LF, vertical tab and form feed.
    if (b >= 0x0A && b <= 0x0C) {
        return 1;
    }
    // The UTF-8 forms of U+0085 and of U+2028 and U+2029 are breaks too; each index is checked
    // against the size first, so a truncated sequence at the end counts as no break.
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2;
    }
    if (b == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        unsigned char c = static_cast<unsigned char>(text[i + 2]);
        if (c == 0xA8 || c == 0xA9) {
            return 3;
        }
    }
    return 0;
}

std::vector<std::string_view> split_keeping_breaks(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t piece_start = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = break_len_at(text, i);
        if (n == 0) {
            i += 1;
            continue;
        }
        i += n;
        // Each piece ends just after its break, so the pieces joined give the text back: "a\r\nb"
        // gives "a\r\n" and "b".
        pieces.push_back(text.substr(piece_start, i - piece_start));
        piece_start = i;
    }
    if (piece_start < text.size()) {
        pieces.push_back(text.substr(piece_start));
    }
    return pieces;
}

void record_final_selection(TextBuffer& buf) {
    TSRY_CHECK(!buf.undo_stack.empty(), "no undo record to take the final selection");
    EditRecord& r = buf.undo_stack.back();
    r.cursor_after = buf.cursor;
    r.anchor_after = buf.anchor;
}

}  // namespace tsry
