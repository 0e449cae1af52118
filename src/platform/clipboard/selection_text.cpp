/*
 * Converts between Latin-1 and UTF-8 byte by byte, so positions never depend on a decoder's state.
 */
#include "platform/clipboard/selection_text.h"

#include "base/utf8.h"

namespace tsry {

std::string latin1_to_utf8(std::string_view latin1) {
    std::string out;
    // Latin-1 bytes above 0x7F grow to two bytes each; one in eight is allowed for.
    out.reserve(latin1.size() + latin1.size() / 8);
    for (char ch : latin1) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            // Byte 0xE9 becomes 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29).
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_latin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t off = 0;
    while (off < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[off]);
        if (b < 0x80) {
            out += utf8[off++];
            continue;
        }
        // Example: C3 A9 decodes to 0xE9 and stays; U+20AC exceeds 0xFF and becomes "?".
        const char32_t c = utf8_decode(utf8, off);
        out += c <= 0xFF ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace tsry
