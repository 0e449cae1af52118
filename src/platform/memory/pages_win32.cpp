// Regions of pages through VirtualAlloc. Windows gives large pages only to
// processes holding a privilege the program does not ask for, so these are
// small pages; the region is still aligned as pages.h promises.
#include <windows.h>

#include <cstdint>

#include "platform/memory/pages.h"

namespace tsry {

void* map_region(size_t bytes) {
    // VirtualAlloc aligns to 64 kB: an address space of the size plus the
    // alignment is reserved to find an aligned start in, given back, and the
    // aligned region taken there (another thread may take it first: again).
    for (int attempt = 0; attempt < 8; ++attempt) {
        void* probe = VirtualAlloc(nullptr, bytes + kHugePageBytes, MEM_RESERVE, PAGE_NOACCESS);
        if (!probe) return nullptr;
        const auto start = reinterpret_cast<uintptr_t>(probe);
        const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
        VirtualFree(probe, 0, MEM_RELEASE);
        void* region = VirtualAlloc(reinterpret_cast<void*>(aligned), bytes,
                                    MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (region) return region;
    }
    return nullptr;
}

void unmap_region(void* at, size_t) {
    VirtualFree(at, 0, MEM_RELEASE);
}

void discard_pages(void* at, size_t bytes) {
    // Decommitted and committed again, the pages read as zero.
    VirtualFree(at, bytes, MEM_DECOMMIT);
    VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE);
}

}  // namespace tsry
