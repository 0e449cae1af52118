// label: canvas
#include "render/canvas/row_damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsry {
namespace {

constexpr uint32_t W = 40, H = 30;

struct Change {
    uint32_t x, y;  // a pixel set to a new colour before the frame
};

struct Case {
    const char* what;
    std::vector<Change> changes;
    Rect within;
    std::vector<Rect> bands;
};

// A canvas shown twice (the first time whole and unhashed, the second whole
// as every row's hash is new), then changed and shown a third time.
TEST(RowDamage, OnlyTheChangedRowsInsideTheDamageAreShown) {
    const Rect all{0, 0, W, H};
    const std::vector<Case> cases = {
        {"nothing changed", {}, all, {}},
        {"one pixel", {{39, 7}}, all, {{0, 7, W, 1}}},
        {"a band and a lone row",
         {{0, 3}, {5, 4}, {9, 5}, {1, 29}},
         all,
         {{0, 3, W, 3}, {0, 29, W, 1}}},
        {"first and last rows", {{0, 0}, {0, 29}}, all, {{0, 0, W, 1}, {0, 29, W, 1}}},
        {"as wide as the damage", {{12, 10}}, {10, 8, 5, 6}, {{10, 10, 5, 1}}},
        // The damage is what was painted: a change past it is not looked for.
        {"a row outside the damage", {{3, 20}}, {0, 0, W, 10}, {}},
        {"damage past the canvas", {{3, 28}}, {-5, 25, W + 10, 20}, {{0, 28, W, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> px(size_t{W} * H, 0x211E1B);
        RowHashes hashes;
        EXPECT_EQ(changed_row_bands(hashes, px.data(), W, H, all), std::vector<Rect>{all});
        EXPECT_EQ(changed_row_bands(hashes, px.data(), W, H, all), std::vector<Rect>{all});
        EXPECT_TRUE(changed_row_bands(hashes, px.data(), W, H, all).empty());
        for (const Change& ch : c.changes) px[ch.x + size_t{ch.y} * W] = 0xE0E0E0;
        EXPECT_EQ(changed_row_bands(hashes, px.data(), W, H, c.within), c.bands);
    }
}

// Another canvas address or size, or forgotten hashes, show the whole
// damage again: the window may show anything there.
TEST(RowDamage, ANewCanvasOrForgottenHashesShowTheWholeDamage) {
    std::vector<uint32_t> a(size_t{W} * H, 1), b(size_t{W} * H, 1);
    const Rect all{0, 0, W, H};
    RowHashes hashes;
    changed_row_bands(hashes, a.data(), W, H, all);
    changed_row_bands(hashes, a.data(), W, H, all);
    EXPECT_EQ(changed_row_bands(hashes, b.data(), W, H, all), std::vector<Rect>{all});
    changed_row_bands(hashes, b.data(), W, H, all);
    EXPECT_EQ(changed_row_bands(hashes, b.data(), W, H - 1, {0, 0, W, H - 1}),
              (std::vector<Rect>{{0, 0, W, H - 1}}));
    changed_row_bands(hashes, b.data(), W, H - 1, all);
    EXPECT_TRUE(changed_row_bands(hashes, b.data(), W, H - 1, all).empty());
    forget_row_hashes(hashes);
    EXPECT_EQ(changed_row_bands(hashes, b.data(), W, H - 1, all),
              (std::vector<Rect>{{0, 0, W, H - 1}}));
}

}  // namespace
}  // namespace tsry
