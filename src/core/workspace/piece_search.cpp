// Byte search and ASCII folding for PieceSearcher.
#include "core/workspace/piece_search.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TSRY_SEARCH_SSE2 1
#endif

namespace tsry {

size_t find_bytes(std::string_view hay, std::string_view needle, size_t from) {
    const size_t n = needle.size();
    // A start past the end, or fewer than n bytes left after it, gives npos before any byte is
    // read; for example, with 10 bytes, from 8 and a 3-byte needle, only 2 bytes remain.
    if (from > hay.size() || hay.size() - from < n) return std::string_view::npos;
    const char* h = hay.data();
    // A one-byte needle goes to memchr, because the first/last filter below compares n - 2 middle
    // bytes and needs n of at least 2.
    if (n == 1) {
        const void* hit = std::memchr(h + from, needle[0], hay.size() - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - h)
                   : std::string_view::npos;
    }
    const size_t last_start = hay.size() - n;
    const char first = needle[0];
    const char last = needle[n - 1];
    size_t i = from;
#ifdef TSRY_SEARCH_SSE2
    // Candidates are the starts where both the first and the last byte of the
    // needle fit; only those are compared in full. Sixteen starts at a time.
    const __m128i vfirst = _mm_set1_epi8(first);
    const __m128i vlast = _mm_set1_epi8(last);
    // The loop runs only while all sixteen starts i..i+15 are at most last_start, so the second
    // load ends at byte i+n+14, which is still inside hay.
    while (i + 15 <= last_start) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + n - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vfirst), _mm_cmpeq_epi8(b, vlast))));
        while (mask != 0) {
            // The lowest set bit is the leftmost candidate, so the first occurrence in the block
            // is returned first.
            unsigned bit = static_cast<unsigned>(std::countr_zero(mask));
            if (std::memcmp(h + i + bit + 1, needle.data() + 1, n - 2) == 0) return i + bit;
            mask &= mask - 1;
        }
        i += 16;
    }
#endif
    // Any starts the vector loop left over (fewer than sixteen, or all of them without SSE2) are
    // checked one at a time.
    for (; i <= last_start; ++i) {
        if (h[i] == first && h[i + n - 1] == last &&
            std::memcmp(h + i + 1, needle.data() + 1, n - 2) == 0)
            return i;
    }
    return std::string_view::npos;
}

std::string_view fold_ascii(std::string_view src, std::string& out) {
    out.resize(src.size());
    fold_ascii_to(src.data(), src.size(), out.data());
    return {out.data(), out.size()};
}

void fold_ascii_to(const char* src, size_t n, char* o) {
    size_t i = 0;
#ifdef TSRY_SEARCH_SSE2
    // Shift A..Z to the bottom of the signed range, where one compare finds them.
    const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'A'));
    // After the shift, 'A' lands on -128 and 'Z' on -103, so a signed compare against -102 selects
    // exactly the 26 upper-case letters.
    const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i bit = _mm_set1_epi8(0x20);
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(x, shift), limit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i),
                         _mm_or_si128(x, _mm_and_si128(upper, bit)));
    }
#endif
    for (; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(src[i]);
        // Bytes below 'A' wrap to 191 or more, so only A..Z pass and gain 0x20; bytes of 0x80 and
        // above stay unchanged, which keeps UTF-8 intact.
        o[i] = static_cast<char>(static_cast<unsigned char>(c - 'A') < 26 ? c | 0x20 : c);
    }
}

PieceSearcher::PieceSearcher(std::string_view needle, bool case_sensitive)
    : needle_(needle), fold_(!case_sensitive) {
    // The needle is folded once here, so feed folds only the incoming pieces.
    if (fold_) {
        std::string folded;
        fold_ascii(needle_, folded);
        needle_ = std::move(folded);
    }
}

}  // namespace tsry
