// Text blocks: small ones on the heap with their header, large ones cut
// from regions of pages.
#include "core/buffer/text_block.h"

#include <mutex>
#include <new>

#include "base/check.h"
#include "platform/memory/pages.h"

namespace tsry {
namespace text_block_detail {

// Pages that large blocks are cut from one after another. A region lives
// while any of its blocks does (and while blocks are still being cut from
// it); a block's pages go back to the system when the block goes.
struct Region {
    char* base;
    std::atomic<size_t> holders;  // live blocks, +1 while it is the open region
};

}  // namespace text_block_detail

namespace {

using text_block_detail::Region;

// 32 MiB regions hold 32 of the loader's reads exactly; blocks from 256 KiB
// up are cut from them (smaller ones would spread a few live bytes over
// many regions).
constexpr size_t kRegionBytes = size_t{32} << 20;
constexpr size_t kRegionBlockMin = size_t{256} << 10;

size_t whole_pages(size_t bytes) {
    return (bytes + kSmallPageBytes - 1) / kSmallPageBytes * kSmallPageBytes;
}

void let_go(Region* r) {
    if (r->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    unmap_region(r->base, kRegionBytes);
    delete r;
}

// The open region and how much of it is cut.
std::mutex open_mutex;
Region* open_region = nullptr;
size_t open_used = 0;

// Room for `bytes` in a region (counted as one of its holders), or null
// when the system gives no region.
char* cut_from_region(size_t bytes, Region*& region) {
    size_t need = whole_pages(bytes);
    std::lock_guard lock(open_mutex);
    if (!open_region || open_used + need > kRegionBytes) {
        if (open_region) let_go(std::exchange(open_region, nullptr));
        void* base = map_region(kRegionBytes);
        if (!base) return nullptr;
        open_region = new Region{static_cast<char*>(base), 1};
        open_used = 0;
    }
    open_region->holders.fetch_add(1, std::memory_order_relaxed);
    region = open_region;
    char* at = open_region->base + open_used;
    open_used += need;
    return at;
}

}  // namespace

TextBlockRef TextBlock::make(size_t bytes) {
    TSRY_CHECK(bytes > 0, "TextBlock::make of no bytes");
    if (bytes >= kRegionBlockMin && bytes <= kRegionBytes) {
        Region* region = nullptr;
        if (char* at = cut_from_region(bytes, region))
            return TextBlockRef(new TextBlock(at, bytes, region), TextBlockRef::Adopt{});
    }
    void* p = ::operator new(sizeof(TextBlock) + bytes);
    auto* b = new (p) TextBlock(static_cast<char*>(p) + sizeof(TextBlock), bytes, nullptr);
    return TextBlockRef(b, TextBlockRef::Adopt{});
}

void TextBlock::destroy() const {
    if (Region* region = region_) {
        // The pages go back first, while the region is surely still there.
        discard_pages(data_, whole_pages(size_));
        delete this;
        let_go(region);
        return;
    }
    this->~TextBlock();
    ::operator delete(const_cast<TextBlock*>(this));
}

}  // namespace tsry
