// label: buffer
// Regions of pages: aligned to the huge page size, zero until written,
// zero again once their pages are given back, the region still usable.
#include "platform/memory/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace tsry {
namespace {

TEST(Pages, RegionIsAlignedZeroAndGivesPagesBack) {
    const size_t bytes = 2 * kHugePageBytes;
    auto* p = static_cast<unsigned char*>(map_region(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kHugePageBytes, 0u);
    for (size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(p[i], 0) << i;
    std::memset(p, 0xAB, bytes);
    // The second huge page's first half back: zero there, the rest kept.
    discard_pages(p + kHugePageBytes, kHugePageBytes / 2);
    EXPECT_EQ(p[kHugePageBytes - 1], 0xAB);
    EXPECT_EQ(p[kHugePageBytes], 0);
    EXPECT_EQ(p[kHugePageBytes + kHugePageBytes / 2 - 1], 0);
    EXPECT_EQ(p[kHugePageBytes + kHugePageBytes / 2], 0xAB);
    p[kHugePageBytes] = 7;  // still mapped and writable
    EXPECT_EQ(p[kHugePageBytes], 7);
    unmap_region(p, bytes);
}

}  // namespace
}  // namespace tsry
