// Leaf pages: regions cut from front to back by one thread each, freed
// whole when their last block is.
#include "core/persist/leaf_pages.h"

#include <atomic>
#include <cstdint>

#include "platform/memory/pages.h"

namespace tsry {
namespace {

// Four huge pages: a thread filling a few MB of leaves touches one or two
// regions.
constexpr size_t kRegionBytes = 4 * kHugePageBytes;
// Before each block: the region it was cut from (null: from the heap).
constexpr size_t kHeader = 16;
// Larger blocks come from the heap (a leaf's elements are about 1 KB).
constexpr size_t kLargest = kRegionBytes / 8;

struct Region {
    char* base;
    std::atomic<size_t> holders;  // live blocks, +1 while a thread cuts from it
    size_t cut = 0;               // bytes cut (written by the cutting thread only)
};

std::atomic<size_t> cut_bytes{0};  // of the regions still mapped

void let_go(Region* r) {
    if (r->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    cut_bytes.fetch_sub(r->cut, std::memory_order_relaxed);
    unmap_region(r->base, kRegionBytes);
    delete r;
}

struct Cutting {
    int scopes = 0;
    Region* region = nullptr;
    size_t used = 0;
};
thread_local Cutting cutting;

char* from_heap(size_t need) {
    char* p = static_cast<char*>(::operator new(need));
    *reinterpret_cast<Region**>(p) = nullptr;
    return p + kHeader;
}

}  // namespace

LeafPagesScope::LeafPagesScope() {
    ++cutting.scopes;
}

LeafPagesScope::~LeafPagesScope() {
    if (--cutting.scopes > 0 || !cutting.region) return;
    // Nothing more is cut from the region: the pages past its last block
    // go back (a huge page touched at its start would otherwise stay
    // resident whole, up to 2 MiB per thread that filled leaves).
    const size_t kept = (cutting.used + kSmallPageBytes - 1) / kSmallPageBytes * kSmallPageBytes;
    if (kept < kRegionBytes) discard_pages(cutting.region->base + kept, kRegionBytes - kept);
    let_go(cutting.region);
    cutting.region = nullptr;
    cutting.used = 0;
}

namespace persist_detail {

void* leaf_room(size_t bytes) {
    const size_t need = kHeader + (bytes + 15) / 16 * 16;
    if (cutting.scopes == 0 || need > kLargest) return from_heap(need);
    if (!cutting.region || cutting.used + need > kRegionBytes) {
        void* base = map_region(kRegionBytes);
        if (!base) return from_heap(need);
        if (cutting.region) let_go(cutting.region);
        cutting.region = new Region{static_cast<char*>(base), {1}};
        cutting.used = 0;
    }
    char* p = cutting.region->base + cutting.used;
    cutting.used += need;
    cutting.region->cut = cutting.used;
    cut_bytes.fetch_add(need, std::memory_order_relaxed);
    cutting.region->holders.fetch_add(1, std::memory_order_relaxed);
    *reinterpret_cast<Region**>(p) = cutting.region;
    return p + kHeader;
}

size_t leaf_pages_bytes() {
    return cut_bytes.load(std::memory_order_relaxed);
}

void free_leaf_room(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    if (Region* r = *reinterpret_cast<Region**>(block))
        let_go(r);
    else
        ::operator delete(block);
}

}  // namespace persist_detail
}  // namespace tsry
