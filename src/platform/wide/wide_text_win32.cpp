/*
 * Converts between UTF-8 and UTF-16 by hand, one code point at a time, building surrogate pairs on
 * the way out and joining them on the way back.
 */
#include "platform/wide/wide_text_win32.h"

#include "base/utf8.h"

namespace tsry {

std::wstring wide_from_utf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t off = 0; off < utf8.size();) {
        const char32_t c = utf8_decode_lossy(utf8, off);
        // Code points above the 16-bit range become a surrogate pair: U+1F600 leaves 0xF600,
        // giving 0xD83D then 0xDE00.
        if (c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

std::string utf8_from_wide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char16_t>(wide[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
            const char32_t low = static_cast<char16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A high surrogate with no low one after it, or a lone low one, ends up here.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        utf8_append(out, c);
    }
    return out;
}

}  // namespace tsry
