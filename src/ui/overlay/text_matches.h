// The find bar's comparison of a found text with the query.
#pragma once

#include <string_view>

namespace tsry {

// Whether text equals s: byte for byte, or with ASCII letters folded unless
// case_sensitive.
bool text_matches(bool case_sensitive, std::string_view text, std::string_view s);

}  // namespace tsry
