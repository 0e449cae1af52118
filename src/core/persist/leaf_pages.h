// Leaf pages: where the elements of the persistent trees' leaves are kept.
//
// A full analysis of a large note fills some 40 MB of leaves at once on
// several threads. From the heap that is one page fault per 4 KiB and an
// arena grown (mprotect, under the process's memory lock) every few hundred
// leaves, and those faults were most of the analysis's time. While a
// LeafPagesScope lives on a thread, the leaves it fills are cut one after
// another from regions of pages the system may back with huge pages (one
// fault per 2 MiB); elsewhere, and for the odd large element, they come
// from the heap. A region is free when the last leaf cut from it is freed
// (the room of a freed leaf is not reused before that); a few free regions
// are kept with their pages for the next analysis, the rest go back to the
// system.
#pragma once

#include <cstddef>
#include <new>

namespace tsry {

// Leaves filled on this thread while it lives come from leaf pages. Scopes
// nest; the region being cut from is let go when the outermost one ends.
class LeafPagesScope {
  public:
    LeafPagesScope();
    ~LeafPagesScope();
    LeafPagesScope(const LeafPagesScope&) = delete;
    LeafPagesScope& operator=(const LeafPagesScope&) = delete;
};

namespace persist_detail {

// Room for `bytes` (16-byte aligned), from leaf pages inside a scope, else
// from the heap; every block goes back through free_leaf_room.
void* leaf_room(size_t bytes);
void free_leaf_room(void* p) noexcept;
// Bytes cut from the regions in use (for memory figures).
size_t leaf_pages_bytes();

// The allocator of leaf elements (and of the leaves a stream fills).
template <class T>
struct LeafAllocator {
    static_assert(alignof(T) <= 16, "leaf room is 16-byte aligned");
    using value_type = T;
    LeafAllocator() = default;
    template <class U>
    LeafAllocator(const LeafAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(leaf_room(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept { free_leaf_room(p); }
    template <class U>
    bool operator==(const LeafAllocator<U>&) const {
        return true;
    }
};

}  // namespace persist_detail
}  // namespace tsry
