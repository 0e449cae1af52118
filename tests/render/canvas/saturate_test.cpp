// label: canvas
#include "render/canvas/saturate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "render/canvas/rect.h"

namespace tsry {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr uint32_t kU32Max = std::numeric_limits<uint32_t>::max();

// Each value is checked against three target types. Fractions are cut toward zero, so -2.9 gives
// -2 as int32_t but 0 as either unsigned type. Values past a type's range, infinities included,
// stop at its limit, and NaN of either sign gives 0.
TEST(Saturate, CastTruncatesAndClampsWithNaNAsZero) {
    const struct {
        double v;
        int32_t i32;
        uint32_t u32;
        uint64_t u64;
    } cases[] = {
        {kNaN, 0, 0, 0},
        {-kNaN, 0, 0, 0},
        {2.9, 2, 2, 2},
        {-2.9, -2, 0, 0},
        {-0.5, 0, 0, 0},
        {kInf, kI32Max, kU32Max, std::numeric_limits<uint64_t>::max()},
        {-kInf, kI32Min, 0, 0},
        {3e9, kI32Max, 3000000000u, 3000000000u},
        {5e9, kI32Max, kU32Max, 5000000000u},
        {-3e9, kI32Min, 0, 0},
        {2147483647.75, kI32Max, 2147483647u, 2147483647u},
        {1.9e19, kI32Max, kU32Max, std::numeric_limits<uint64_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturating_cast<int32_t>(c.v), c.i32) << c.v;
        EXPECT_EQ(saturating_cast<uint32_t>(c.v), c.u32) << c.v;
        EXPECT_EQ(saturating_cast<uint64_t>(c.v), c.u64) << c.v;
    }
}

TEST(Saturate, ScaledLengthsRoundHalvesAwayFromZero) {
    const struct {
        double n, scale;
        uint32_t len;
        int32_t pos;
    } cases[] = {
        {10, 1.25, 13, 13},  // 12.5 rounds up
        {3, 1.5, 5, 5},      // 4.5 rounds up
        {-3, 1.5, 0, -5},    // -4.5 rounds away from zero
        {7, 1.0, 7, 7},           {1, kNaN, 0, 0}, {1e12, 1e3, kU32Max, kI32Max},
        {-1e12, 1e3, 0, kI32Min},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaled_len(c.n, c.scale), c.len) << c.n << " x " << c.scale;
        EXPECT_EQ(scaled_pos(c.n, c.scale), c.pos) << c.n << " x " << c.scale;
    }
}

// Positions are truncated toward zero, so -0.7 becomes 0 and -1.7 becomes -1. Extents round up
// instead (12.01 to 13), and give 0 for NaN or negative input.
TEST(Saturate, EnginePositionsTruncateAndExtentsRoundUp) {
    EXPECT_EQ(px_from_float(12.99), 12);
    EXPECT_EQ(px_from_float(-0.7), 0);
    EXPECT_EQ(px_from_float(-1.7), -1);
    EXPECT_EQ(extent_from_float(12.01), 13u);
    EXPECT_EQ(extent_from_float(12.0), 12u);
    EXPECT_EQ(extent_from_float(kNaN), 0u);
    EXPECT_EQ(extent_from_float(-3.5), 0u);
}

TEST(Rect, EdgesDoNotOverflowAndContainmentIsHalfOpen) {
    // The edges come back as int64_t, so int32_t max plus uint32_t max (6442450942) is reported
    // exactly rather than wrapping.
    const Rect far{kI32Max, kI32Max, kU32Max, kU32Max};
    EXPECT_EQ(rect_right(far), int64_t{kI32Max} + kU32Max);
    EXPECT_EQ(rect_bottom(far), int64_t{kI32Max} + kU32Max);

    const Rect r{10, 20, 5, 4};
    const struct {
        double x, y;
        bool in;
    } points[] = {{10, 20, true},     {14.999, 23.5, true}, {15, 21, false},  {12, 24, false},
                  {9.999, 21, false}, {12, 19.5, false},    {kNaN, 21, false}};
    // Left and top edges count as inside, but the right edge (x = 15) and bottom edge (y = 24) do
    // not, and NaN is never inside.
    for (const auto& p : points) EXPECT_EQ(rect_contains(r, p.x, p.y), p.in) << p.x << "," << p.y;
    // A zero-width rectangle holds no point, not even its own corner.
    EXPECT_FALSE(rect_contains(Rect{0, 0, 0, 5}, 0, 0));
}

// Both narrow an int64_t to a 32-bit range, and a negative length becomes 0.
TEST(Rect, ClampedCoordinatesAndLengths) {
    EXPECT_EQ(clamp_coord(int64_t{kI32Max} + 1), kI32Max);
    EXPECT_EQ(clamp_coord(int64_t{kI32Min} - 1), kI32Min);
    EXPECT_EQ(clamp_coord(-5), -5);
    EXPECT_EQ(clamp_len(-1), 0u);
    EXPECT_EQ(clamp_len(int64_t{kU32Max} + 9), kU32Max);
    EXPECT_EQ(clamp_len(77), 77u);
}

}  // namespace
}  // namespace tsry
