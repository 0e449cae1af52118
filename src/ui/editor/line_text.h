// The text of the line around a position, for the toolbar's format state and
// for links under the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/buffer/rope.h"

namespace tsry {

// The line around position pos, cut to at most 1000 characters either side,
// and pos's offset (chars) within it.
std::pair<std::string, uint64_t> line_text_around(const Rope& text, uint64_t pos);

}  // namespace tsry
