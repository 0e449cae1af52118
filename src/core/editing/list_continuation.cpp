// List continuation.
//
// The marker is read from at most the first 512 characters before the caret,
// so a huge line costs little. Whether the item is empty is decided on the
// whole text before the caret: a long indentation followed by "- text" must
// not look like an empty "- " and have Enter delete the text. The text after
// the caret counts too: Enter at "- |foo" is a new item holding "foo", not
// an empty item whose marker goes.
#include "core/editing/list_continuation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "core/buffer/text_buffer.h"
#include "core/editing/line_block.h"

namespace tsry {

namespace {

constexpr size_t kMarkerScanChars = 512;

constexpr std::string_view kTaskMarkers[] = {"- [ ] ", "- [x] ", "* [ ] ", "* [x] "};
constexpr std::string_view kBulletMarkers[] = {"- ", "* ", "+ "};

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the run of digits at the start of s that is followed by ". ", or
// 0 when s does not start that way.
size_t number_marker_digits(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && is_ascii_digit(s[n])) {
        n += 1;
    }
    if (n == 0 || s.substr(n, 2) != ". ") {
        return 0;
    }
    return n;
}

// The next number of an ordered list: saturating at the largest value, and 1
// when the digits do not fit in 64 bits.
uint64_t next_number(std::string_view digits) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t v = 0;
    for (char c : digits) {
        uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (kMax - d) / 10) {
            return 1;
        }
        v = v * 10 + d;
    }
    return v == kMax ? kMax : v + 1;
}

// True when rest is a list marker and nothing else.
bool is_empty_item(std::string_view rest) {
    for (std::string_view m : kTaskMarkers) {
        if (rest == m) {
            return true;
        }
    }
    for (std::string_view m : kBulletMarkers) {
        if (rest == m) {
            return true;
        }
    }
    size_t digits = number_marker_digits(rest);
    return digits > 0 && rest.size() == digits + 2;
}

// The marker that starts the next item after a line whose text (after its
// indentation) begins with rest; empty when rest is no list item.
std::string next_marker(std::string_view rest) {
    for (std::string_view m : kTaskMarkers) {
        if (rest.starts_with(m)) {
            std::string next(m);
            next[3] = ' ';  // a checked box continues unchecked
            return next;
        }
    }
    for (std::string_view m : kBulletMarkers) {
        if (rest.starts_with(m)) {
            return std::string(m);
        }
    }
    size_t digits = number_marker_digits(rest);
    if (digits > 0) {
        return std::to_string(next_number(rest.substr(0, digits))) + ". ";
    }
    return {};
}

// Characters of leading white space of text in [from, end).
size_t leading_white_space(const Rope& text, size_t from, size_t end) {
    size_t n = 0;
    for (Rope::CharIter it = text.chars_from(from); !it.done() && it.pos() < end; it.next()) {
        if (!is_white_space(it.get())) {
            break;
        }
        n += 1;
    }
    return n;
}

// True when the text in [from, to) is a list marker and nothing else. Only a
// short text can be one, or a long run of digits, so this reads little.
bool range_is_empty_item(const Rope& text, size_t from, size_t to) {
    size_t len = to - from;
    if (len <= kTaskMarkers[0].size()) {
        return is_empty_item(text.slice_string(from, to));
    }
    Rope::CharIter it = text.chars_from(from);
    size_t digits = 0;
    while (!it.done() && it.pos() < to && it.get() >= U'0' && it.get() <= U'9') {
        digits += 1;
        it.next();
    }
    return digits > 0 && digits + 2 == len && text.slice_string(from + digits, to) == ". ";
}

// True when nothing but white space follows pos on its line. The walk stops
// at the first other character, so a long item costs one step.
bool only_white_space_to_line_end(const Rope& text, size_t pos) {
    for (Rope::CharIter it = text.chars_from(pos); !it.done(); it.next()) {
        char32_t c = it.get();
        if (c == U'\n') {
            return true;
        }
        if (!is_white_space(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void continue_list(TextBuffer& buf) {
    const Rope& text = buf.text;
    size_t caret = buf.cursor;
    size_t line_start = text.line_to_char(text.char_to_line(caret));
    size_t rest_start = line_start + leading_white_space(text, line_start, caret);

    if (range_is_empty_item(text, rest_start, caret) && only_white_space_to_line_end(text, caret)) {
        buffer_replace(buf, line_start, caret, Rope());
        return;
    }

    size_t prefix_end = std::min(caret, line_start + kMarkerScanChars);
    std::string prefix = text.slice_string(line_start, prefix_end);
    size_t indent_len = 0;
    while (indent_len < prefix.size() &&
           (prefix[indent_len] == ' ' || prefix[indent_len] == '\t')) {
        indent_len += 1;
    }
    size_t rest_byte =
        text.char_to_byte(std::min(rest_start, prefix_end)) - text.char_to_byte(line_start);
    std::string_view rest = std::string_view(prefix).substr(rest_byte);

    std::string inserted = buf.line_ending;
    inserted.append(prefix, 0, indent_len);
    inserted += next_marker(rest);
    CharRange sel = selection_range(buf);
    buffer_replace(buf, sel.start, sel.end, Rope::from_text(inserted));
}

}  // namespace tsry
