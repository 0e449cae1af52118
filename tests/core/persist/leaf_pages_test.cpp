// label: markdown_index
// Leaf pages: leaves filled inside a scope are cut from page regions, stay
// valid after the scope and its thread have ended, may be freed on another
// thread, and give their regions back once the last of them is freed;
// outside a scope the heap is used.
#include "core/persist/leaf_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/persist/persistent_map.h"
#include "core/persist/persistent_vector.h"

namespace tsry {
namespace {

using persist_detail::leaf_pages_bytes;
using Vec = PersistentVector<std::string>;
using Map = PersistentMap<uint64_t, uint64_t>;

// Long enough to live on the heap, so a leaf freed twice or too early shows
// under the sanitizers.
std::string item(size_t i) {
    return "leaf item number " + std::to_string(i);
}

Vec built(size_t n) {
    Vec::Builder b;
    for (size_t i = 0; i < n; ++i) b.push_back(item(i));
    Vec v;
    v.splice(0, 0, std::move(b));
    return v;
}

TEST(LeafPages, LeavesOutliveTheirScopeAndThreadAndFreeTheirRegions) {
    const size_t before = leaf_pages_bytes();
    Vec v;
    Map m;
    std::thread([&] {
        LeafPagesScope pages;
        v = built(400'000);
        Map::Builder b;
        for (uint64_t k = 0; k < 50'000; ++k) b.emplace_back(k * 3, k);
        m = Map::from_builder(std::move(b));
    }).join();
    // More than one region's worth: the thread moved on to new regions.
    EXPECT_GT(leaf_pages_bytes(), before + (size_t{8} << 20));
    ASSERT_EQ(v.size(), 400'000u);
    for (size_t i : {size_t{0}, size_t{1234}, size_t{399'999}}) EXPECT_EQ(v[i], item(i));
    EXPECT_EQ(*m.find(3 * 49'999), 49'999u);
    EXPECT_TRUE(m.well_formed());

    // Edits outside a scope copy leaves to the heap; the old ones stay alive
    // in the snapshot until it goes.
    Vec snapshot = v;
    v.splice(100, 1, std::vector<std::string>{"edited"});
    EXPECT_EQ(v[100], "edited");
    EXPECT_EQ(snapshot[100], item(100));

    // Freed on another thread than the one that cut them.
    std::thread([&] {
        v = Vec();
        snapshot = Vec();
        m = Map();
    }).join();
    EXPECT_EQ(leaf_pages_bytes(), before);
}

TEST(LeafPages, OutsideAScopeLeavesComeFromTheHeap) {
    const size_t before = leaf_pages_bytes();
    {
        Vec v = built(10'000);
        EXPECT_EQ(leaf_pages_bytes(), before);
        EXPECT_EQ(v[9'999], item(9'999));
    }
    {
        // Nested scopes keep cutting from the same region; the inner end
        // lets nothing go.
        LeafPagesScope outer;
        Vec a;
        {
            LeafPagesScope inner;
            a = built(1'000);
        }
        Vec b = built(1'000);
        EXPECT_GT(leaf_pages_bytes(), before);
        EXPECT_EQ(a[999], item(999));
        EXPECT_EQ(b[0], item(0));
    }
    EXPECT_EQ(leaf_pages_bytes(), before);
}

}  // namespace
}  // namespace tsry
