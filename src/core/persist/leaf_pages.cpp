// Leaf pages: regions cut from front to back by one thread each, freed
// whole when their last block is (and a few kept for reuse).
#include "core/persist/leaf_pages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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

std::atomic<size_t> cut_bytes{0};  // of the regions in use

// Regions whose last block was freed, kept with their pages for the next
// analysis (a reload, or the next note opened) instead of fresh pages; up
// to this many, the rest go back at once. The list is never destroyed, so a
// block freed by a thread still running at exit finds it whole.
constexpr size_t kKeptRegions = 4;
std::mutex kept_mutex;
std::vector<char*>& kept = *new std::vector<char*>;

void let_go(Region* r) {
    if (r->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    cut_bytes.fetch_sub(r->cut, std::memory_order_relaxed);
    char* base = r->base;
    delete r;
    {
        std::lock_guard lock(kept_mutex);
        if (kept.size() < kKeptRegions) {
            kept.push_back(base);
            return;
        }
    }
    unmap_region(base, kRegionBytes);
}

// A region to cut from: a kept one, else fresh pages; null when the system
// gives none.
char* new_region() {
    {
        std::lock_guard lock(kept_mutex);
        if (!kept.empty()) {
            char* base = kept.back();
            kept.pop_back();
            return base;
        }
    }
    return static_cast<char*>(map_region(kRegionBytes));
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
    const size_t in_use = (cutting.used + kSmallPageBytes - 1) / kSmallPageBytes * kSmallPageBytes;
    if (in_use < kRegionBytes) discard_pages(cutting.region->base + in_use, kRegionBytes - in_use);
    let_go(cutting.region);
    cutting.region = nullptr;
    cutting.used = 0;
}

namespace persist_detail {

void* leaf_room(size_t bytes) {
    const size_t need = kHeader + (bytes + 15) / 16 * 16;
    if (cutting.scopes == 0 || need > kLargest) return from_heap(need);
    if (!cutting.region || cutting.used + need > kRegionBytes) {
        char* base = new_region();
        if (!base) return from_heap(need);
        if (cutting.region) let_go(cutting.region);
        cutting.region = new Region{base, {1}};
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
