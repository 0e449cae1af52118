// Text blocks of every size, on the heap with their header and, for reads,
// cut from shared regions of pages: each keeps its bytes while any holder
// does, whatever order blocks are dropped in and on whichever thread (the
// sanitizer build catches a block freed too early or a region unmapped
// under a live block).
#include "core/buffer/text_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace tsry {
namespace {

// A pattern of the block's own in every 511th byte and the last one.
char pattern(unsigned seed, size_t i) {
    return static_cast<char>(seed * 31 + i * 7);
}
void fill(TextBlock& b, unsigned seed) {
    for (size_t i = 0; i < b.size(); i += 511) b.data()[i] = pattern(seed, i);
    b.data()[b.size() - 1] = pattern(seed, b.size() - 1);
}
bool intact(const TextBlock& b, unsigned seed) {
    for (size_t i = 0; i < b.size(); i += 511)
        if (b.data()[i] != pattern(seed, i)) return false;
    return b.data()[b.size() - 1] == pattern(seed, b.size() - 1);
}

TEST(TextBlock, BytesLastAsLongAsAnyHolder) {
    // Small, just below and at the size cut from regions, the loader's
    // megabyte, and sizes that leave a region part-filled.
    const size_t sizes[] = {1,        4096,           (256u << 10) - 1, 256u << 10, 1u << 20,
                            1u << 20, (5u << 20) + 3, (31u << 20),      1u << 20,   3u << 20};
    std::vector<TextBlockRef> blocks;
    unsigned seed = 0;
    for (size_t s : sizes) {
        // Most as the loader makes them, every third on the heap.
        blocks.push_back(seed % 3 == 2 ? TextBlock::make(s) : TextBlock::make_for_reading(s));
        ASSERT_EQ(blocks.back()->size(), s);
        fill(*blocks.back(), seed++);
    }
    // Other holders keep every second block while the first handles go in
    // a shuffled order.
    std::vector<TextBlockRef> kept;
    for (size_t i = 0; i < blocks.size(); i += 2) kept.push_back(blocks[i]);
    std::vector<size_t> order(blocks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    for (size_t i : order) blocks[i] = TextBlockRef();
    for (size_t k = 0; k < kept.size(); ++k) EXPECT_TRUE(intact(*kept[k], 2 * k)) << k;
    // References counted in bulk, as a line index takes them.
    const TextBlock* raw = kept[0].get();
    raw->retain(1000);
    kept[0] = TextBlockRef();
    EXPECT_TRUE(intact(*raw, 0));
    raw->release(1000);
}

TEST(TextBlock, MadeAndDroppedOnSeveralThreads) {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            std::vector<std::pair<TextBlockRef, unsigned>> mine;
            std::mt19937 rng(t);
            for (unsigned i = 0; i < 60; ++i) {
                size_t size = rng() % 3 == 0 ? (1u << 20) : 1 + rng() % (600u << 10);
                mine.emplace_back(i % 4 ? TextBlock::make_for_reading(size) : TextBlock::make(size),
                                  t * 1000 + i);
                fill(*mine.back().first, mine.back().second);
                if (rng() % 2) mine.erase(mine.begin() + rng() % mine.size());
            }
            for (const auto& [b, seed] : mine) EXPECT_TRUE(intact(*b, seed)) << seed;
        });
    for (std::thread& th : threads) th.join();
}

}  // namespace
}  // namespace tsry
