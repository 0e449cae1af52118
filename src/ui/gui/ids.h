// The ids the shell hands out. Documents and panes draw from one counter and
// an id is never reused, but a pane id passed where a document id is wanted
// must not compile: each kind has its own type.
#pragma once

#include <cstdint>
#include <ostream>

#include "base/document_id.h"

namespace tsry {

// A pane of the split layout; PaneId{n} makes one from its number.
enum class PaneId : uint64_t {};

// The number, for test messages and logs.
inline std::ostream& operator<<(std::ostream& out, PaneId id) {
    return out << static_cast<uint64_t>(id);
}

}  // namespace tsry
