/*
 * Reports a broken invariant on stderr with its text and source place, then aborts without
 * returning.
 */
#include "base/check.h"

#include <cstdio>
#include <cstdlib>

namespace tsry {

void invariant_failed(std::string_view what, std::source_location where) {
    std::fprintf(stderr, "tessary: internal error: %.*s (%s:%u, %s)\n",
                 static_cast<int>(what.size()), what.data(), where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name());
    // Flushes so that the message is written before abort ends the process.
    std::fflush(stderr);
    std::abort();
}

}  // namespace tsry
