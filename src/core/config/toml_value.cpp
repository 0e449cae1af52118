// Typed reads of toml++ values.
#include "core/config/toml_value.h"

#include <cmath>
#include <limits>

namespace tsry {

float to_float32(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // NaN keeps its sign across the conversion.
    if (std::isnan(value))
        return std::signbit(value) ? -std::numeric_limits<float>::quiet_NaN()
                                   : std::numeric_limits<float>::quiet_NaN();
    // Converting an out-of-range double is undefined; saturate to infinity.
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    // Values inside the float range round to the nearest float, so 0.1 becomes the float closest
    // to it.
    return static_cast<float>(value);
}

std::optional<float> toml_number_f32(const toml::node& node) {
    if (auto f = node.as_floating_point()) return to_float32(f->get());
    // Integers beyond 2^24 lose precision, so 16777217 reads as 16777216.
    if (auto i = node.as_integer()) return static_cast<float>(i->get());
    return std::nullopt;
}

// Both bounds are inclusive. A float node fails as any non-integer does, even a whole one such as
// 3.0.
std::optional<int64_t> toml_int_in(const toml::node& node, int64_t lo, int64_t hi) {
    auto i = node.as_integer();
    if (!i) return std::nullopt;
    int64_t v = i->get();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::string toml_type_error(std::string_view key, std::string_view expected,
                            const toml::node& found) {
    std::string msg = "invalid type for `";
    msg += key;
    msg += "`: expected ";
    msg += expected;
    msg += ", found ";
    // The found type is named in words, as in "invalid type for `theme`: expected a string, found
    // an integer". Any node type outside the listed cases is reported as "nothing".
    switch (found.type()) {
        case toml::node_type::table:
            msg += "a table";
            break;
        case toml::node_type::array:
            msg += "an array";
            break;
        case toml::node_type::string:
            msg += "a string";
            break;
        case toml::node_type::integer:
            msg += "an integer";
            break;
        case toml::node_type::floating_point:
            msg += "a float";
            break;
        case toml::node_type::boolean:
            msg += "a boolean";
            break;
        case toml::node_type::date:
            msg += "a date";
            break;
        case toml::node_type::time:
            msg += "a time";
            break;
        case toml::node_type::date_time:
            msg += "a date-time";
            break;
        default:
            msg += "nothing";
            break;
    }
    return msg;
}

}  // namespace tsry
