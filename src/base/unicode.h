// Unicode character classes shared by the buffer, the Markdown code and the
// editor: the White_Space property, the rope's line breaks, and letter/number
// tests backed by ICU.
#pragma once

namespace tsry {

// Unicode White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
constexpr bool is_white_space(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// A character that ends a line: LF, VT, FF, CR, NEL, LS, PS. (A CR directly
// followed by LF forms one break with it.)
constexpr bool is_line_break(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Unicode general category L* or N* (ICU).
bool is_letter_or_number(char32_t c);

// Simple (one-to-one) case mappings (ICU).
char32_t to_lower(char32_t c);
char32_t to_upper(char32_t c);

}  // namespace tsry
