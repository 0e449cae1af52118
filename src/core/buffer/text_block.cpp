// Text blocks: small ones on the heap with their header, large ones cut
// from regions of pages.
#include "core/buffer/text_block.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "base/check.h"
#include "platform/memory/pages.h"

namespace tsry {
namespace text_block_detail {

// Pages that large blocks are cut from one after another. A region lives
// while any of its blocks does (and while blocks are still being cut from
// it, or room in it is kept for reuse); the pages of a freed block go back
// to the system unless its room is kept.
struct Region {
    char* base;
    std::atomic<size_t> holders;  // live blocks, +1 while it is the open region
};

}  // namespace text_block_detail

namespace {

using text_block_detail::Region;

// 32 MiB regions hold 32 of the loader's reads exactly; blocks from 256 KiB
// up are cut from them (smaller ones would spread a few live bytes over
// many regions, and come from the heap).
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

// Room of freed blocks kept with its pages for the next reads (a file read
// again, as the check after an outside change does, reuses it instead of
// touching fresh pages), up to this many bytes; the rest goes back at once.
constexpr size_t kKeptBytes = size_t{64} << 20;

struct FreeRoom {
    Region* region;  // one of its holders
    char* at;
    size_t bytes;  // whole pages
};

// The open region, how much of it is cut, and the room kept. The list is
// never destroyed, so the regions it holds at exit stay reachable (and a
// block freed by a thread still running then finds it whole).
std::mutex open_mutex;
Region* open_region = nullptr;
size_t open_used = 0;
std::vector<FreeRoom>& kept = *new std::vector<FreeRoom>;
size_t kept_bytes = 0;

// Room for `bytes` in a region (counted as one of its holders), or null
// when the system gives no region.
char* cut_from_region(size_t bytes, Region*& region) {
    size_t need = whole_pages(bytes);
    std::lock_guard lock(open_mutex);
    for (size_t k = kept.size(); k-- > 0;) {
        if (kept[k].bytes != need) continue;
        FreeRoom room = kept[k];
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
        kept_bytes -= room.bytes;
        region = room.region;
        return room.at;
    }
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

// Keeps the room of a freed block for reuse, or gives its pages back and
// lets go of its region.
void free_room(Region* region, char* at, size_t bytes) {
    bytes = whole_pages(bytes);
    {
        std::lock_guard lock(open_mutex);
        if (kept_bytes + bytes <= kKeptBytes) {
            kept.push_back({region, at, bytes});
            kept_bytes += bytes;
            return;
        }
    }
    // The pages go back first, while the region is surely still there.
    discard_pages(at, bytes);
    let_go(region);
}

}  // namespace

TextBlockRef TextBlock::make_for_reading(size_t bytes) {
    if (bytes >= kRegionBlockMin && bytes <= kRegionBytes) {
        Region* region = nullptr;
        if (char* at = cut_from_region(bytes, region))
            return TextBlockRef(new TextBlock(at, bytes, region), TextBlockRef::Adopt{});
    }
    return make(bytes);
}

TextBlockRef TextBlock::make(size_t bytes) {
    TSRY_CHECK(bytes > 0, "TextBlock::make of no bytes");
    void* p = ::operator new(sizeof(TextBlock) + bytes);
    auto* b = new (p) TextBlock(static_cast<char*>(p) + sizeof(TextBlock), bytes, nullptr);
    return TextBlockRef(b, TextBlockRef::Adopt{});
}

void TextBlock::destroy() const {
    if (Region* region = region_) {
        char* at = data_;
        size_t bytes = size_;
        delete this;
        free_room(region, at, bytes);
        return;
    }
    this->~TextBlock();
    ::operator delete(const_cast<TextBlock*>(this));
}

}  // namespace tsry
