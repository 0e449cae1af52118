// The text a file name or path is shown as. Names on Linux are bytes: they
// need not be UTF-8, and they may hold line breaks and other control
// characters that no one-line label can show. Shown text is made from the
// bytes once, where a name enters the shell (a listing, the scan, a search
// result, a dialog answer); the bytes themselves are kept only where the file
// must be reached again.
#pragma once

#include <string>
#include <string_view>

namespace tsry {

// The bytes with every invalid UTF-8 sequence (counted as utf8_decode_lossy
// counts them) and every control or line-breaking character (U+0000-U+001F,
// U+007F-U+009F, U+2028, U+2029) replaced by U+FFFD: valid UTF-8 on one line.
// Everything else, noncharacters and direction marks among it, stays.
std::string name_text(std::string_view bytes);

}  // namespace tsry
