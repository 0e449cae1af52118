// DocumentId: the id of an open document. It lives here rather than with the
// shell's other ids because the Markdown worker, below the shell, keys its
// indexes by it too.
#pragma once

#include <cstdint>
#include <ostream>

namespace tsry {

// An open document; DocumentId{n} makes one from its number.
enum class DocumentId : uint64_t {};

// The number, for test messages and logs.
inline std::ostream& operator<<(std::ostream& out, DocumentId id) {
    return out << static_cast<uint64_t>(id);
}

}  // namespace tsry
