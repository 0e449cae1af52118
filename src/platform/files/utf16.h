// UTF-8 and UTF-16, for the Windows layer: the program's text is UTF-8
// everywhere, the Win32 calls take and give UTF-16, and these are the one
// place where one becomes the other. Plain code, the same on every system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsry {

// The UTF-16 form of text; bytes that are not UTF-8 become U+FFFD each as
// utf8_decode_lossy counts them.
std::u16string utf16_from_utf8(std::string_view text);

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view text);

// The same, none when the text holds a lone surrogate: a name that its
// UTF-8 form could not reach again.
std::optional<std::string> exact_utf8_from_utf16(std::u16string_view text);

}  // namespace tsry
