// What start-up reads from the command line and the environment.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tsry {

// Parses a TSRY_SCALE value: an optional sign, then a decimal number
// (digits with an optional "." and fraction, at least one digit, an optional
// exponent) or "inf", "infinity", "nan" in any letter case; nothing else, no
// blanks. None when the text does not parse.
std::optional<float> parse_scale_value(std::string_view text);

// The scale override from a TSRY_SCALE value (none when unset). A value that
// parses but is zero, negative or not finite gives no override: every
// painting length derived from it would be zero or negative.
std::optional<float> scale_override_from(const char* env_value);

// True when any argument, the program path included, is exactly
// "--measure-startup".
bool wants_measure_startup(std::span<const std::string> args);

// The first argument after the program path that does not begin with "--".
std::optional<std::string> file_argument(std::span<const std::string> args);

}  // namespace tsry
