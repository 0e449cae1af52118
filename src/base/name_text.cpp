/*
 * Turns raw name bytes into valid one-line UTF-8, returning printable-ASCII names unchanged and
 * otherwise replacing invalid sequences and control or line-breaking characters with U+FFFD.
 */
#include "base/name_text.h"

#include <algorithm>

#include "base/utf8.h"

namespace tsry {
namespace {

bool shown_as_is(char32_t c) {
    // For example, tab and U+0085 become U+FFFD, while space and é stay as they are.
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x2028 && c != 0x2029;
}

}  // namespace

std::string name_text(std::string_view bytes) {
    // Most names are printable ASCII and come back unchanged.
    if (std::all_of(bytes.begin(), bytes.end(), [](char ch) {
            const auto b = static_cast<unsigned char>(ch);
            return b >= 0x20 && b < 0x7F;
        }))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (size_t off = 0; off < bytes.size();) {
        const char32_t c = utf8_decode_lossy(bytes, off);
        utf8_append(out, shown_as_is(c) ? c : U'\uFFFD');
    }
    return out;
}

}  // namespace tsry
