// UTF-8 <-> UTF-16.
#include "platform/files/utf16.h"

#include "base/utf8.h"

namespace tsry {

// Each decoded code point below 0x10000 takes one unit, any other a surrogate pair: U+1F600 gives
// v = 0xF600, high 0xD800 + 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t off = 0;
    while (off < text.size()) {
        const char32_t c = utf8_decode_lossy(text, off);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            const char32_t v = c - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

namespace {

// Converts text, counting the lone surrogates replaced.
std::string convert(std::u16string_view text, size_t& lone) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t u = text[i];
        // A high unit followed by a low one joins: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600, and i steps past the low unit.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            utf8_append(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            utf8_append(out, 0xFFFD);
            ++lone;
        } else {
            utf8_append(out, u);
        }
    }
    return out;
}

}  // namespace

std::string utf8_from_utf16(std::u16string_view text) {
    size_t lone = 0;
    return convert(text, lone);
}

std::optional<std::string> exact_utf8_from_utf16(std::u16string_view text) {
    size_t lone = 0;
    std::string out = convert(text, lone);
    // The U+FFFD put in its place would not convert back to the same units.
    if (lone > 0) return std::nullopt;
    return out;
}

}  // namespace tsry
