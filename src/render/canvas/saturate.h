// Float-to-integer conversions for painting. Every length and position that
// comes out of floating-point arithmetic goes through saturating_cast, so a
// huge scale or a NaN yields a clamped (or zero) value instead of undefined
// behaviour.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace tsry {

// Truncates toward zero and clamps into T's range; NaN gives 0.
template <std::integral T>
T saturating_cast(double v) {
    if (std::isnan(v)) return T{0};
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    // max() may not be exact in double (64-bit types); compare against 2^digits.
    constexpr double hi_excl = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (v <= lo) return std::numeric_limits<T>::min();
    if (v >= hi_excl) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// A painting length n·s: round(n × scale), halves away from zero, saturated.
inline uint32_t scaled_len(double n, double scale) {
    return saturating_cast<uint32_t>(std::round(n * scale));
}

// The same rounding for offsets that may be negative.
inline int32_t scaled_pos(double n, double scale) {
    return saturating_cast<int32_t>(std::round(n * scale));
}

// A position reported by the text engine: truncated toward zero.
inline int32_t px_from_float(double v) {
    return saturating_cast<int32_t>(v);
}

// An extent reported by the text engine: rounded up.
inline uint32_t extent_from_float(double v) {
    return saturating_cast<uint32_t>(std::ceil(v));
}

// A 64-bit edge brought back into a Rect coordinate.
inline int32_t clamp_coord(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// A 64-bit length brought back into a Rect extent (negative gives 0).
inline uint32_t clamp_len(int64_t v) {
    if (v < 0) return 0;
    if (v > int64_t{std::numeric_limits<uint32_t>::max()})
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(v);
}

}  // namespace tsry
