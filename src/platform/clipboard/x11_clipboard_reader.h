// Reading the CLIPBOARD selection from the program that owns it: ask for its
// targets, convert to the best text target (UTF8_STRING, then STRING and
// TEXT as Latin-1), and follow an INCR transfer of any length. The owner is
// given `patience` for each step; an owner that stays silent that long is
// "held by another party".
#pragma once

#include <chrono>
#include <string>

#include "base/result.h"
#include "platform/clipboard/x11_connection.h"

namespace tsry {

// The selection's text as valid UTF-8 (never empty), or the failure text.
Result<std::string, std::string> read_clipboard(X11Connection& x,
                                                std::chrono::milliseconds patience);

}  // namespace tsry
