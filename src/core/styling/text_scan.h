// Character-level scanning shared by the styling code: UTF-8 stepping that
// stays inside the text even on malformed input, and White_Space trimming.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/unicode.h"

namespace tsry::styling_detail {

// Byte length of the character at byte offset off (never past the end).
inline size_t char_len_at(std::string_view s, size_t off) {
    const auto b = static_cast<unsigned char>(s[off]);
    const size_t n = b < 0x80 ? 1 : b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return n < s.size() - off ? n : s.size() - off;
}

// Decodes the character at byte offset off (a malformed sequence gives its lead byte).
char32_t decode_at(std::string_view s, size_t off, size_t len);

// Number of characters, stepping as char_len_at does.
size_t count_chars(std::string_view s);

using ::tsry::is_white_space;

// Byte length of the leading White_Space of s.
size_t leading_space_bytes(std::string_view s);

// Byte length of the trailing White_Space of s.
size_t trailing_space_bytes(std::string_view s);

}  // namespace tsry::styling_detail
