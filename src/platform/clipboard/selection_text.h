// The two encodings of text on an X selection besides UTF-8: STRING is
// ISO 8859-1 (Latin-1), which older programs still offer and ask for.
#pragma once

#include <string>
#include <string_view>

namespace tsry {

// Latin-1 bytes as UTF-8: each byte is the code point of the same value.
std::string latin1_to_utf8(std::string_view latin1);

// Valid UTF-8 as Latin-1; a character above U+00FF becomes "?".
std::string utf8_to_latin1(std::string_view utf8);

}  // namespace tsry
