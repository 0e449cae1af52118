// The one conversion between the program's UTF-8 and the UTF-16 of the
// Win32 functions (window titles, typed text; paths and the command line
// belong here too), both ways.
#pragma once

#include <string>
#include <string_view>

namespace tsry {

// The UTF-16 form of valid UTF-8 text.
std::wstring wide_from_utf8(std::string_view utf8);

// UTF-8 from UTF-16 as the system hands it over: an unpaired surrogate
// becomes U+FFFD, so the result is always valid UTF-8.
std::string utf8_from_wide(std::wstring_view wide);

}  // namespace tsry
