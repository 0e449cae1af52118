// Regions of pages through mmap, hinted for transparent huge pages.
#include <sys/mman.h>

#include <cstdint>

#include "platform/memory/pages.h"

namespace tsry {

void* map_region(size_t bytes) {
    // Room to cut an aligned region out of, then the parts around it back.
    size_t span = bytes + kHugePageBytes;
    void* got = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(got);
    uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
    if (aligned > start) ::munmap(got, aligned - start);
    uintptr_t end = start + span;
    if (end > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    void* region = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(region, bytes, MADV_HUGEPAGE);  // a hint: small pages where refused
#endif
    return region;
}

void unmap_region(void* at, size_t bytes) {
    ::munmap(at, bytes);
}

void discard_pages(void* at, size_t bytes) {
    ::madvise(at, bytes, MADV_DONTNEED);
}

}  // namespace tsry
