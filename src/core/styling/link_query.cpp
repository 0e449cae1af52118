/*
 * Finds the link under a column. The line is decoded into code points, and for every index the
 * nearest '[' before it and the first ')' after it are worked out in advance. Inline links are
 * checked first and bare http or https addresses second. Indices are code points, and a found
 * target is turned back into UTF-8 by encode.
 */
#include "core/styling/link_query.h"

#include <vector>

#include "core/styling/text_scan.h"

namespace tsry {
namespace {

using styling_detail::is_white_space;

std::vector<char32_t> decode_line(std::string_view line) {
    std::vector<char32_t> c;
    c.reserve(line.size());
    for (size_t off = 0; off < line.size();) {
        const size_t len = styling_detail::char_len_at(line, off);
        c.push_back(styling_detail::decode_at(line, off, len));
        off += len;
    }
    return c;
}

// Encodes code points [from, to) as UTF-8 by width: U+00E9 gives 0xC3 0xA9, U+20AC takes three
// bytes, and anything from 0x10000 up takes four.
std::string encode(const std::vector<char32_t>& c, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        const char32_t v = c[i];
        if (v < 0x80) {
            s.push_back(static_cast<char>(v));
        } else if (v < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (v >> 6)));
            s.push_back(static_cast<char>(0x80 | (v & 0x3F)));
        } else if (v < 0x10000) {
            s.push_back(static_cast<char>(0xE0 | (v >> 12)));
            s.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (v & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xF0 | (v >> 18)));
            s.push_back(static_cast<char>(0x80 | ((v >> 12) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (v & 0x3F)));
        }
    }
    return s;
}

bool starts_with_at(const std::vector<char32_t>& c, size_t i, std::string_view ascii) {
    if (c.size() - i < ascii.size()) return false;
    for (size_t k = 0; k < ascii.size(); ++k)
        if (c[i + k] != static_cast<unsigned char>(ascii[k])) return false;
    return true;
}

// Marks that no '[' or ')' exists on that side of an index.
constexpr size_t kNone = static_cast<size_t>(-1);

}  // namespace

std::optional<std::string> link_at(std::string_view line, uint64_t col) {
    const std::vector<char32_t> c = decode_line(line);
    const size_t n = c.size();

    // Nearest "[" at or before each index and first ")" at or after it, so a
    // line full of "](" costs linear time.
    std::vector<size_t> open_before(n, kNone), close_after(n + 1, kNone);
    for (size_t i = 0, last = kNone; i < n; ++i) {
        if (c[i] == '[') last = i;
        open_before[i] = last;
    }
    for (size_t i = n, next = kNone; i-- > 0;) {
        if (c[i] == ')') next = i;
        close_after[i] = next;
    }

    // Inline links.
    for (size_t k = 0; k + 1 < n;) {
        if (c[k] != ']' || c[k + 1] != '(') {
            ++k;
            continue;
        }
        // The link text opens at the nearest '[' before "](" and its target ends at the first ')'
        // after it; without either, this "](" is not taken as a link.
        const size_t open = k > 0 ? open_before[k - 1] : kNone;
        if (open == kNone) {
            ++k;
            continue;
        }
        const size_t close = k + 2 < n ? close_after[k + 2] : kNone;
        if (close == kNone) {
            ++k;
            continue;
        }
        // Both brackets count as inside: in "see [a](b)" the link spans columns 4 to 9 and yields
        // "b". An empty or all-space target yields none without trying bare addresses.
        if (open <= col && col <= close) {
            size_t from = k + 2;
            size_t to = close;
            while (from < to && is_white_space(c[from])) ++from;
            while (to > from && is_white_space(c[to - 1])) --to;
            if (from == to) return std::nullopt;
            return encode(c, from, to);
        }
        // Resume after the closing ')', so the target is not scanned again for another "](".
        k = close + 1;
    }

    // Bare addresses.
    for (size_t i = 0; i < n;) {
        if (!starts_with_at(c, i, "http://") && !starts_with_at(c, i, "https://")) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && !is_white_space(c[j]) && c[j] != '"' && c[j] != ')' && c[j] != '>' &&
               c[j] != ']')
            ++j;
        // The column just past the address still counts, so a click at its end finds it.
        if (i <= col && col <= j) return encode(c, i, j);
        i = j + 1;
    }
    return std::nullopt;
}

}  // namespace tsry
