// Scanning inside one rope chunk: counting characters and line breaks and
// finding offsets. Chunks are up to a few KB, so these loops bound the cost
// of every index conversion; they look at 16 bytes at a time where SSE2 is
// available.
#include <cstring>

#include "base/utf8.h"
#include "base/utf8_sse2.h"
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

// The breaks of two or three bytes (CR LF, NEL as C2 85, LS/PS as E2 80 A8/A9)
// that end in a block, found through the masks of the block before.
struct PairBreaks {
    // Masks of the block before: CR, C2 and E2 leads and 0x80 bytes.
    uint32_t cr = 0, c2 = 0, e2 = 0, x80 = 0;

    // A pair begun in the block before can end in the next one.
    bool running() const { return ((cr | c2 | e2) >> 14) != 0; }
    void clear() { cr = c2 = e2 = x80 = 0; }
    // Counts the pairs ending in v (m_cr, m_c2, m_e2: its CR, C2 and E2
    // masks) and keeps v's masks for the next block.
    void count(__m128i v, uint32_t m_cr, uint32_t m_c2, uint32_t m_e2, size_t& crlf,
               size_t& breaks) {
        auto mask = [](__m128i x) { return static_cast<uint32_t>(_mm_movemask_epi8(x)); };
        uint32_t m_80 = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x80))));
        uint32_t m_lf = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x0A)));
        uint32_t m_85 = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x85))));
        uint32_t m_a8 =
            mask(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))),
                                _mm_set1_epi8(static_cast<char>(0xA8))));
        // The mask of the byte k places back, for each byte of this block.
        auto back = [](uint32_t was, uint32_t now, unsigned k) {
            return ((was | (now << 16)) << k) >> 16;
        };
        crlf += popcount16(m_lf & back(cr, m_cr, 1));
        breaks += popcount16(m_85 & back(c2, m_c2, 1));
        breaks += popcount16(m_a8 & back(x80, m_80, 1) & back(e2, m_e2, 2));
        cr = m_cr;
        c2 = m_c2;
        e2 = m_e2;
        x80 = m_80;
    }
};
#endif

// The counts of bytes [i, n) of p, one at a time, judging a pair by the
// bytes before i as well (the tail after the block loops).
void scan_tail(const char* p, size_t i, size_t n, size_t& conts, size_t& breaks, size_t& crlf) {
    for (; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        conts += is_cont(c);
        if (c >= 0x0A && c <= 0x0D) {
            ++breaks;
            crlf += c == 0x0A && i > 0 && p[i - 1] == '\r';
        } else if (c == 0x85) {
            breaks += i > 0 && static_cast<unsigned char>(p[i - 1]) == 0xC2;
        } else if ((c & 0xFE) == 0xA8) {
            breaks += i > 1 && static_cast<unsigned char>(p[i - 1]) == 0x80 &&
                      static_cast<unsigned char>(p[i - 2]) == 0xE2;
        }
    }
}

}  // namespace

// Breaks are counted at their last byte, looking back: every LF, VT, FF and
// CR counts, an LF right after a CR takes one back (CR LF is one break), and
// NEL and LS/PS count at their final byte when the lead bytes precede it.
// Whole 16-byte blocks count in SIMD lanes; only blocks holding (or just
// after) a CR or a multi-byte break lead look at the pairs.
Summary scan_chunk(std::string_view s) {
    Summary sum;
    sum.bytes = s.size();
    const char* p = s.data();
    size_t n = s.size();
    size_t i = 0;
    size_t conts = 0;
    size_t breaks = 0;
    size_t crlf = 0;  // CR LF pairs, counted twice above
#if defined(__SSE2__)
    // Lane counts are summed before a lane can overflow (255 blocks).
    __m128i cont_lanes = _mm_setzero_si128();
    __m128i break_lanes = _mm_setzero_si128();
    size_t blocks = 0;
    PairBreaks pairs;
    for (; i + 16 <= n; i += 16) {
        __m128i v = load16(p + i);
        cont_lanes = _mm_sub_epi8(cont_lanes, cont_bytes(v));
        __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
        break_lanes =
            _mm_sub_epi8(break_lanes, _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(3)), t));
        if (++blocks == 255) {
            conts += sum_bytes(cont_lanes);
            breaks += sum_bytes(break_lanes);
            cont_lanes = break_lanes = _mm_setzero_si128();
            blocks = 0;
        }
        __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x0D));
        __m128i c2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2)));
        __m128i e2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2)));
        uint32_t rare =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(cr, _mm_or_si128(c2, e2))));
        if (rare == 0 && !pairs.running()) {
            pairs.clear();
            continue;
        }
        auto mask = [](__m128i x) { return static_cast<uint32_t>(_mm_movemask_epi8(x)); };
        pairs.count(v, mask(cr), mask(c2), mask(e2), crlf, breaks);
    }
    conts += sum_bytes(cont_lanes);
    breaks += sum_bytes(break_lanes);
#endif
    scan_tail(p, i, n, conts, breaks, crlf);
    sum.chars = n - conts;
    sum.breaks = breaks - crlf;
    return sum;
}

// scan_chunk's counts and check_utf8's rules in one loop over the blocks, so
// each byte is loaded once. A block of plain ASCII with no sequence running
// into it needs neither the check nor the character count.
std::optional<Summary> scan_checked_chunk(std::string_view s) {
    return scan_has_avx2() ? scan_checked_chunk_avx2(s) : scan_checked_chunk_portable(s);
}

std::string_view scan_checked_loop() {
    if (scan_has_avx2()) return "avx2";
#if defined(__SSE2__)
    return "sse2";
#else
    return "bytes";
#endif
}

std::optional<Summary> scan_checked_chunk_portable(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    size_t i = 0;
    size_t conts = 0;
    size_t breaks = 0;
    size_t crlf = 0;
#if defined(__SSE2__)
    __m128i cont_lanes = _mm_setzero_si128();
    __m128i break_lanes = _mm_setzero_si128();
    __m128i errors = _mm_setzero_si128();
    __m128i before = _mm_setzero_si128();
    size_t blocks = 0;
    uint32_t prev_high = 0;
    PairBreaks pairs;
    for (; i + 16 <= n; i += 16) {
        __m128i v = load16(p + i);
        __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
        break_lanes =
            _mm_sub_epi8(break_lanes, _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(3)), t));
        if (++blocks == 255) {
            conts += sum_bytes(cont_lanes);
            breaks += sum_bytes(break_lanes);
            cont_lanes = break_lanes = _mm_setzero_si128();
            blocks = 0;
        }
        auto mask = [](__m128i x) { return static_cast<uint32_t>(_mm_movemask_epi8(x)); };
        __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x0D));
        uint32_t high = mask(v);
        if (high == 0 && (prev_high >> 13) == 0) {
            // ASCII: only CR LF pairs can need a look.
            uint32_t m_cr = mask(cr);
            if ((m_cr | (pairs.cr >> 15)) != 0) {
                uint32_t m_lf = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x0A)));
                crlf += popcount16(m_lf & (((m_cr << 1) | (pairs.cr >> 15)) & 0xFFFFu));
            }
            pairs.clear();
            pairs.cr = m_cr;
            prev_high = 0;
            before = v;
            continue;
        }
        errors = _mm_or_si128(errors, utf8_sse2::block_errors(before, v));
        cont_lanes = _mm_sub_epi8(cont_lanes, cont_bytes(v));
        __m128i c2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2)));
        __m128i e2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2)));
        uint32_t m_cr = mask(cr), m_c2 = mask(c2), m_e2 = mask(e2);
        prev_high = high;
        before = v;
        if ((m_cr | m_c2 | m_e2) == 0 && !pairs.running()) {
            pairs.clear();
            continue;
        }
        pairs.count(v, m_cr, m_c2, m_e2, crlf, breaks);
    }
    if (_mm_movemask_epi8(errors) != 0) return std::nullopt;
    conts += sum_bytes(cont_lanes);
    breaks += sum_bytes(break_lanes);
#endif
    return finish_checked_scan(s, i, conts, breaks, crlf);
}

std::optional<Summary> finish_checked_scan(std::string_view s, size_t i, size_t conts,
                                           size_t breaks, size_t crlf) {
    // The blocks hold valid sequences except one that may run on past them
    // (or be cut by the end): check from the last character's start.
    const char* p = s.data();
    size_t at = i;
    if (at > 0) {
        --at;
        while (at > 0 && is_cont(static_cast<unsigned char>(p[at]))) --at;
    }
    if (check_utf8(s.substr(at)).state != Utf8State::Complete) return std::nullopt;
    scan_tail(p, i, s.size(), conts, breaks, crlf);
    Summary sum;
    sum.bytes = s.size();
    sum.chars = s.size() - conts;
    sum.breaks = breaks - crlf;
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

size_t breaks_between(std::string_view s, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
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

size_t first_break_end(std::string_view s) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= s.size(); i += 16) {
        for (unsigned m = candidate_mask(load16(s.data() + i)); m != 0; m &= m - 1) {
            size_t p = i + static_cast<size_t>(__builtin_ctz(m));
            if (is_break_at(s, p)) return p + break_len(s, p);
        }
    }
#endif
    for (; i < s.size(); ++i) {
        if (is_candidate(static_cast<unsigned char>(s[i])) && is_break_at(s, i))
            return i + break_len(s, i);
    }
    return 0;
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
