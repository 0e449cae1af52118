// The fuzzy score that ranks the palette, go to file, heading and font
// lists: the query's characters must appear in the candidate in order;
// adjacent hits score high, long gaps and long candidates cost.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tsry {

// Both texts are lower-cased (full Unicode lower-casing, root locale). Each
// query character is found at or after the position reached so far: +12 when
// it follows directly, else 1 - min(gap, 64) for a gap in bytes. Then
// min(lower-cased candidate bytes, 100) / 8 is subtracted. None when some
// query character is missing. The empty query matches everything.
// Linear in the candidate's length.
std::optional<int32_t> fuzzy_score(std::string_view query, std::string_view candidate);

}  // namespace tsry
