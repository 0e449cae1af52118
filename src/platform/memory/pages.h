// Whole pages straight from the system, for the large texts of big notes: a
// region the system may back with huge pages, so that filling it costs a
// fault per 2 MiB instead of one per 4 KiB (first touches of fresh memory
// are most of the time of reading a large file). Linux: pages_posix.cpp
// (mmap, with the huge-page hint); Windows: pages_win32.cpp (VirtualAlloc).
#pragma once

#include <cstddef>

namespace tsry {

// The size and alignment of a huge page, and of the system's small page.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;
inline constexpr size_t kSmallPageBytes = 4096;

// `bytes` (a multiple of kHugePageBytes) of memory aligned to
// kHugePageBytes, reading as zero until written; null when the system
// gives none.
void* map_region(size_t bytes);
// Returns a region from map_region whole.
void unmap_region(void* at, size_t bytes);
// Gives the pages of [at, at + bytes) back to the system while the region
// stays mapped (they read as zero afterwards); both page-aligned.
void discard_pages(void* at, size_t bytes);

}  // namespace tsry
