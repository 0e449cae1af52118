// Scanning inside one rope chunk: counting characters and line breaks and
// finding offsets. Chunks are up to a few KB, so these loops bound the cost
// of every index conversion; they look at 16 bytes at a time where SSE2 is
// available.
#include <cstring>

#include "core/buffer/rope_node.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsry::rope_detail {

namespace {

inline bool is_cont(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Whether the candidate byte at p of s ends a line break (p is the break's
// last byte for LF, VT, FF and a lone CR; NEL, LS and PS are found by their
// lead byte, which is then reported as the break).
inline bool is_break_at(std::string_view s, size_t p) {
    unsigned char c = static_cast<unsigned char>(s[p]);
    switch (c) {
        case 0x0A:
        case 0x0B:
        case 0x0C:
            return true;
        case 0x0D:
            return p + 1 == s.size() || s[p + 1] != '\n';
        case 0xC2:
            return p + 1 < s.size() && static_cast<unsigned char>(s[p + 1]) == 0x85;
        case 0xE2:
            return p + 2 < s.size() && static_cast<unsigned char>(s[p + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[p + 2]) & 0xFE) == 0xA8;
        default:
            return false;
    }
}

inline bool is_candidate(unsigned char c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0xC2 || c == 0xE2;
}

// Byte length of the break whose candidate byte is at p (for break_end).
inline size_t break_len(std::string_view s, size_t p) {
    unsigned char c = static_cast<unsigned char>(s[p]);
    return c == 0xC2 ? 2 : c == 0xE2 ? 3 : 1;
}

#if defined(__SSE2__)
inline __m128i load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bit i set when byte i of v may begin or end a line break.
inline unsigned candidate_mask(__m128i v) {
    __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
    __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(3)), t);
    __m128i c2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2)));
    __m128i e2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(in_range, _mm_or_si128(c2, e2))));
}

// 0xFF in each byte of v that is a continuation byte (0x80..0xBF).
inline __m128i cont_bytes(__m128i v) {
    return _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
}

// Bit i set when byte i of v is a continuation byte.
inline unsigned cont_mask(__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(cont_bytes(v)));
}

// Without -mpopcnt the builtin becomes a library call; this stays inline.
inline size_t popcount16(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}

// Sum of the eight-bit lanes of v.
inline size_t sum_bytes(__m128i v) {
    __m128i s = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<size_t>(_mm_cvtsi128_si64(s)) +
           static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
}
#endif

}  // namespace

Summary scan_chunk(std::string_view s) {
    Summary sum;
    sum.bytes = s.size();
    size_t i = 0;
    size_t conts = 0;
#if defined(__SSE2__)
    // Continuation bytes are counted per lane and summed before a lane can
    // overflow (255 blocks).
    __m128i lanes = _mm_setzero_si128();
    size_t blocks = 0;
    for (; i + 16 <= s.size(); i += 16) {
        __m128i v = load16(s.data() + i);
        lanes = _mm_sub_epi8(lanes, cont_bytes(v));
        if (++blocks == 255) {
            conts += sum_bytes(lanes);
            lanes = _mm_setzero_si128();
            blocks = 0;
        }
        for (unsigned m = candidate_mask(v); m != 0; m &= m - 1)
            sum.breaks += is_break_at(s, i + static_cast<size_t>(__builtin_ctz(m)));
    }
    conts += sum_bytes(lanes);
#endif
    for (; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        conts += is_cont(c);
        if (is_candidate(c)) sum.breaks += is_break_at(s, i);
    }
    sum.chars = s.size() - conts;
    return sum;
}

size_t count_breaks(std::string_view s, size_t end) {
    size_t n = 0;
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= end; i += 16) {
        for (unsigned m = candidate_mask(load16(s.data() + i)); m != 0; m &= m - 1)
            n += is_break_at(s, i + static_cast<size_t>(__builtin_ctz(m)));
    }
#endif
    for (; i < end; ++i)
        if (is_candidate(static_cast<unsigned char>(s[i]))) n += is_break_at(s, i);
    return n;
}

size_t break_end(std::string_view s, size_t k) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= s.size(); i += 16) {
        for (unsigned m = candidate_mask(load16(s.data() + i)); m != 0; m &= m - 1) {
            size_t p = i + static_cast<size_t>(__builtin_ctz(m));
            if (is_break_at(s, p) && --k == 0) return p + break_len(s, p);
        }
    }
#endif
    for (; i < s.size(); ++i) {
        if (is_candidate(static_cast<unsigned char>(s[i])) && is_break_at(s, i) && --k == 0)
            return i + break_len(s, i);
    }
    return s.size();  // not reached for a valid k
}

size_t char_to_byte_in(std::string_view s, size_t k, size_t from_byte) {
    size_t i = from_byte;
#if defined(__SSE2__)
    // Skip whole blocks while they hold no more than the characters left. A
    // sequence cut by a block's end has its continuation bytes at the start
    // of the next block, where they are not counted.
    while (i + 64 <= s.size()) {
        const char* p = s.data() + i;
        __m128i lanes = _mm_sub_epi8(_mm_setzero_si128(), cont_bytes(load16(p)));
        lanes = _mm_sub_epi8(lanes, cont_bytes(load16(p + 16)));
        lanes = _mm_sub_epi8(lanes, cont_bytes(load16(p + 32)));
        lanes = _mm_sub_epi8(lanes, cont_bytes(load16(p + 48)));
        size_t chars = 64 - sum_bytes(lanes);
        if (chars > k) break;
        k -= chars;
        i += 64;
    }
    while (i + 16 <= s.size()) {
        size_t chars = 16 - popcount16(cont_mask(load16(s.data() + i)));
        if (chars > k) break;
        k -= chars;
        i += 16;
    }
#endif
    for (; i < s.size(); ++i) {
        if (is_cont(static_cast<unsigned char>(s[i]))) continue;
        if (k == 0) return i;
        --k;
    }
    return s.size();
}

CharPos locate_char(std::string_view s, size_t k) {
    size_t i = 0;
    size_t breaks = 0;
#if defined(__SSE2__)
    while (i + 16 <= s.size()) {
        __m128i v = load16(s.data() + i);
        size_t chars = 16 - popcount16(cont_mask(v));
        if (chars > k) break;
        k -= chars;
        for (unsigned m = candidate_mask(v); m != 0; m &= m - 1)
            breaks += is_break_at(s, i + static_cast<size_t>(__builtin_ctz(m)));
        i += 16;
    }
#endif
    for (; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!is_cont(c)) {
            if (k == 0) break;
            --k;
        }
        if (is_candidate(c)) breaks += is_break_at(s, i);
    }
    return {i, breaks};
}

size_t safe_cut(std::string_view s, size_t want) {
    auto ok = [&](size_t c) {
        return !is_cont(static_cast<unsigned char>(s[c])) && !(s[c - 1] == '\r' && s[c] == '\n');
    };
    for (size_t c = want; c > 0; --c)
        if (ok(c)) return c;
    for (size_t c = want + 1; c < s.size(); ++c)
        if (ok(c)) return c;
    return s.size();
}

}  // namespace tsry::rope_detail
