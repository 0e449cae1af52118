// Word queries.
#include "core/editing/words.h"

#include <algorithm>

#include "base/unicode.h"

namespace tsry {

namespace {

// Caps the work of one call: in a 1000-character word, the range reaches at most 256 characters to
// each side of pos.
constexpr size_t kMaxWalk = 256;  // chars to each side of the position

bool is_word_char(char32_t c) {
    return c == U'_' || is_letter_or_number(c);
}

bool is_cr_or_lf(char32_t c) {
    return c == U'\r' || c == U'\n';
}

}  // namespace

CharRange word_range_at(const Rope& text, size_t pos) {
    size_t len = text.len_chars();
    size_t i = std::min(pos, len);
    size_t probe = i;
    // At the end of the text or on an LF, the character before decides the kind; at position 0
    // there is none, so the range is empty.
    if (pos >= len || text.char_at(i) == U'\n') {
        if (i == 0) {
            return {0, 0};
        }
        probe = i - 1;
    }
    bool word = is_word_char(text.char_at(probe));
    auto same_kind = [&](char32_t c) { return !is_cr_or_lf(c) && is_word_char(c) == word; };

    size_t start = i;
    // Walks back until a CR or LF, a change of kind, or the 256-character cap.
    while (start > 0 && i - start < kMaxWalk && same_kind(text.char_at(start - 1))) {
        start -= 1;
    }
    size_t end = i;
    // Past the end, end stays at i, so the run ends at pos.
    if (pos < len) {
        for (Rope::CharIter it = text.chars_from(i); !it.done() && end - i < kMaxWalk; it.next()) {
            if (!same_kind(it.get())) {
                break;
            }
            end += 1;
        }
    }
    return {start, end};
}

size_t count_words(const Rope& slice) {
    size_t words = 0;
    // Starts true so that the first non-space character counts: "  ab c" gives 2.
    bool after_space = true;
    for (Rope::CharIter it = slice.chars_from(0); !it.done(); it.next()) {
        bool space = is_white_space(it.get());
        if (!space && after_space) {
            words += 1;
        }
        after_space = space;
    }
    return words;
}

}  // namespace tsry
