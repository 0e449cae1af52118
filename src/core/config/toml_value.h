// Typed reads of toml++ values shared by the settings and session readers:
// numbers as 32-bit floats, integers within a range, and the type names used
// in error messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/tomlpp.h"

namespace tsry {

// A double as a 32-bit float; values beyond the float range become infinite.
float to_float32(double value);

// An integer or float node as a 32-bit float, or nullopt for other types.
std::optional<float> toml_number_f32(const toml::node& node);

// An integer node within [lo, hi], or nullopt.
std::optional<int64_t> toml_int_in(const toml::node& node, int64_t lo, int64_t hi);

// "invalid type for `key`: expected <what>, found <type>"
std::string toml_type_error(std::string_view key, std::string_view expected,
                            const toml::node& found);

}  // namespace tsry
