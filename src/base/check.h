// Invariant checks. A failed invariant is a bug in Tessary, never a user
// error: the program stops with a message naming the place, instead of
// running on into undefined behaviour.
#pragma once

#include <source_location>
#include <string_view>

namespace tsry {

[[noreturn]] void invariant_failed(std::string_view what,
                                   std::source_location where = std::source_location::current());

}  // namespace tsry

#define TSRY_CHECK(cond, what)              \
    do {                                    \
        if (!(cond)) [[unlikely]]           \
            ::tsry::invariant_failed(what); \
    } while (0)
