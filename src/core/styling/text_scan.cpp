/*
 * UTF-8 helpers for the styling code: decoding a character, counting characters, and measuring
 * leading and trailing White_Space in bytes. All of them step with char_len_at, so they never read
 * past the text.
 */
#include "core/styling/text_scan.h"

namespace tsry::styling_detail {

char32_t decode_at(std::string_view s, size_t off, size_t len) {
    const auto b = static_cast<unsigned char>(s[off]);
    if (len == 1) return b;
    // The lead byte keeps 5, 4 or 3 payload bits by length, and each continuation byte adds 6: C3
    // A9 gives 0x03 << 6 | 0x29 = 0xE9.
    char32_t c = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < len; ++i) c = (c << 6) | (static_cast<unsigned char>(s[off + i]) & 0x3F);
    return c;
}

size_t count_chars(std::string_view s) {
    size_t n = 0;
    for (size_t off = 0; off < s.size(); off += char_len_at(s, off)) ++n;
    return n;
}

size_t leading_space_bytes(std::string_view s) {
    size_t off = 0;
    while (off < s.size()) {
        const size_t len = char_len_at(s, off);
        if (!is_white_space(decode_at(s, off, len))) break;
        off += len;
    }
    return off;
}

size_t trailing_space_bytes(std::string_view s) {
    size_t end = s.size();
    while (end > 0) {
        // Step back to the start of the previous character.
        size_t start = end - 1;
        while (start > 0 && end - start < 4 &&
               (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
            --start;
        const size_t len = char_len_at(s, start);
        // A character that does not end exactly at end is malformed, and trimming stops there.
        if (start + len != end || !is_white_space(decode_at(s, start, len))) break;
        end = start;
    }
    return s.size() - end;
}

}  // namespace tsry::styling_detail
