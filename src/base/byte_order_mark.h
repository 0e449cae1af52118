// U+FEFF at the start of a text: the byte-order mark that Notepad writes
// ("UTF-8 with BOM"). The text keeps it as its first character, so the file
// is saved back as it was read; what reads the Markdown passes over it, there
// and nowhere else (one in the middle of a text is an ordinary character).
#pragma once

#include <string_view>

namespace tsry {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text after a byte-order mark at its very start; the text itself when
// it has none.
inline std::string_view after_byte_order_mark(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
               ? text.substr(kByteOrderMark.size())
               : text;
}

}  // namespace tsry
