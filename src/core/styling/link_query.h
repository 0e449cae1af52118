// Which link, if any, stands at a column of a line: an inline link
// "[text](target)" or a bare http(s) address. Read by Ctrl+click.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tsry {

// The link target at character column col of line, or none.
std::optional<std::string> link_at(std::string_view line, uint64_t col);

}  // namespace tsry
