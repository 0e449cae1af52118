/*
 * Parses start-up inputs. The scale value is checked against a hand-written grammar and then
 * converted with from_chars. The two command-line lookups are plain scans over the arguments.
 */
#include "ui/state/startup_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "base/ascii.h"

namespace tsry {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal grammar by hand: from_chars alone would accept forms the
// grammar refuses ("inf" spelt with a trailing word, hex floats) and refuse a
// leading "+".
bool decimal_grammar(std::string_view s) {
    // digits counts integer and fraction digits together, so "5." and ".5" pass while "." alone
    // fails.
    size_t i = 0, digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        // An exponent mark needs digits: "1e" and "1e+" fail, while "1e+3" passes.
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

std::optional<float> parse_scale_value(std::string_view text) {
    std::string_view s = text;
    bool negative = false;
    // Only one sign is stripped; in "+-1" the second sign reaches the grammar, which refuses it.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    float value = 0;
    if (equals_ascii_folded(s, "inf") || equals_ascii_folded(s, "infinity")) {
        value = INFINITY;
    } else if (equals_ascii_folded(s, "nan")) {
        value = NAN;
    } else {
        if (!decimal_grammar(s)) return std::nullopt;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // Out of range rounds to infinity or zero, like a float parse does.
        if (ec == std::errc::result_out_of_range) {
            // from_chars leaves value untouched on this error, so the text is read again as a
            // double and narrowed.
            double d = std::strtod(std::string(s).c_str(), nullptr);
            value = static_cast<float>(d);
        } else if (ec != std::errc() || ptr != s.data() + s.size()) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

std::optional<float> scale_override_from(const char* env_value) {
    if (env_value == nullptr) return std::nullopt;
    auto v = parse_scale_value(env_value);
    // "-0" parses to negative zero and is refused here; "nan" and "inf" are refused by the
    // isfinite check.
    if (!v || !std::isfinite(*v) || *v <= 0.0f) return std::nullopt;
    return v;
}

bool wants_measure_startup(std::span<const std::string> args) {
    for (const std::string& a : args)
        if (a == "--measure-startup") return true;
    return false;
}

std::optional<std::string> file_argument(std::span<const std::string> args) {
    // Index 0, the program path, is skipped, and rfind at position 0 is a prefix test, so "-x"
    // counts as a file: {prog, --measure-startup, a.md} gives a.md.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i].rfind("--", 0) != 0) return args[i];
    return std::nullopt;
}

}  // namespace tsry
