// The checking chunk scan on 32-byte blocks with AVX2, chosen at run time on
// processors that have it (the build targets plain x86-64). A load spends
// most of its time here: this is what lets the check and the counts keep up
// with reading the file.
//
// The UTF-8 check classifies each byte with the one before it through three
// 16-entry tables (the high and low half of the previous byte and the high
// half of this one): every error is a pair whose three classes share a bit.
// Third and fourth bytes of a sequence are found from the bytes two and
// three back. The counts follow scan_chunk: characters are the bytes that
// are not continuation bytes, breaks are counted at their last byte, in
// per-byte lanes summed every 255 blocks.
#include "base/utf8.h"
#include "core/buffer/rope_node.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define TSRY_SCAN_AVX2 1
#endif

namespace tsry::rope_detail {

#if defined(TSRY_SCAN_AVX2)

namespace {

// Error classes of a byte pair (previous byte, this byte).
constexpr uint8_t kTooShort = 1 << 0;      // a lead not followed by a continuation byte
constexpr uint8_t kTooLong = 1 << 1;       // a continuation byte after ASCII
constexpr uint8_t kOverlong3 = 1 << 2;     // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;      // F4 90..BF, F5..FF with 90..BF
constexpr uint8_t kSurrogate = 1 << 4;     // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;     // C0, C1 with a continuation byte
constexpr uint8_t kTooLarge1000 = 1 << 6;  // F5..FF with 80..8F
constexpr uint8_t kOverlong4 = 1 << 6;     // F0 80..8F
constexpr uint8_t kTwoConts = 1 << 7;      // a continuation byte after one
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

#define TSRY_TARGET __attribute__((target("avx2,popcnt")))

TSRY_TARGET inline __m256i table(uint8_t t0, uint8_t t1, uint8_t t2, uint8_t t3, uint8_t t4,
                                 uint8_t t5, uint8_t t6, uint8_t t7, uint8_t t8, uint8_t t9,
                                 uint8_t t10, uint8_t t11, uint8_t t12, uint8_t t13, uint8_t t14,
                                 uint8_t t15) {
    return _mm256_broadcastsi128_si256(_mm_setr_epi8(
        static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2), static_cast<char>(t3),
        static_cast<char>(t4), static_cast<char>(t5), static_cast<char>(t6), static_cast<char>(t7),
        static_cast<char>(t8), static_cast<char>(t9), static_cast<char>(t10),
        static_cast<char>(t11), static_cast<char>(t12), static_cast<char>(t13),
        static_cast<char>(t14), static_cast<char>(t15)));
}

TSRY_TARGET inline __m256i splat(uint8_t b) {
    return _mm256_set1_epi8(static_cast<char>(b));
}

TSRY_TARGET inline __m256i high_nibbles(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), splat(0x0F));
}

TSRY_TARGET inline __m256i eq(__m256i v, uint8_t b) {
    return _mm256_cmpeq_epi8(v, splat(b));
}

// The sum of the bytes of v, taken as unsigned.
TSRY_TARGET inline size_t sum_bytes(__m256i v) {
    __m256i sums = _mm256_sad_epu8(v, _mm256_setzero_si256());
    return static_cast<size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                               _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
}

// Nonzero bytes where v breaks UTF-8, given the bytes one, two and three
// places before each of its bytes.
TSRY_TARGET inline __m256i errors(__m256i v, __m256i prev1, __m256i prev2, __m256i prev3) {
    const __m256i byte_1_high = _mm256_shuffle_epi8(
        table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
              kTwoConts, kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
              kTooShort | kOverlong3 | kSurrogate,
              kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
        high_nibbles(prev1));
    const __m256i byte_1_low = _mm256_shuffle_epi8(
        table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
              kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000),
        _mm256_and_si256(prev1, splat(0x0F)));
    const __m256i byte_2_high = _mm256_shuffle_epi8(
        table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
              kTooShort,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort,
              kTooShort, kTooShort),
        high_nibbles(v));
    const __m256i special =
        _mm256_and_si256(_mm256_and_si256(byte_1_high, byte_1_low), byte_2_high);
    // A third byte (two after E0..FF) or fourth byte (three after F0..FF)
    // must be a continuation byte after one: exactly the kTwoConts pairs.
    const __m256i third = _mm256_subs_epu8(prev2, splat(0xE0 - 0x80));
    const __m256i fourth = _mm256_subs_epu8(prev3, splat(0xF0 - 0x80));
    const __m256i must = _mm256_and_si256(_mm256_or_si256(third, fourth), splat(0x80));
    return _mm256_xor_si256(must, special);
}

}  // namespace

bool scan_has_avx2() {
    // Asked of the processor itself rather than through __builtin_cpu_supports,
    // which links libgcc's table of every feature and fills it in a
    // constructor at each start, long before the first load needs it.
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
        if (!(c & bit_POPCNT) || !(c & bit_AVX) || !(c & bit_OSXSAVE)) return false;
        // The system must save the vector registers' upper halves (XCR0 bits 1-2).
        unsigned lo = 0, hi = 0;
        __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        if ((lo & 6) != 6) return false;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0;
    }();
    return has;
}

TSRY_TARGET std::optional<Summary> scan_checked_chunk_avx2(std::string_view s) {
    const char* p = s.data();
    const size_t n = s.size();
    size_t i = 0;
    size_t conts = 0, breaks = 0;
    __m256i prev = _mm256_setzero_si256();
    __m256i err = _mm256_setzero_si256();
    // Per-byte counters, each taking at most one per block: emptied every
    // 255 blocks before they can wrap.
    __m256i cont_lanes = _mm256_setzero_si256();
    __m256i break_lanes = _mm256_setzero_si256();
    size_t blocks = 0;
    // No branch on the bytes: text that mixes ASCII with other characters
    // would mispredict one at nearly every block.
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i shifted = _mm256_permute2x128_si256(prev, v, 0x21);
        const __m256i prev1 = _mm256_alignr_epi8(v, shifted, 15);
        const __m256i prev2 = _mm256_alignr_epi8(v, shifted, 14);
        const __m256i prev3 = _mm256_alignr_epi8(v, shifted, 13);
        err = _mm256_or_si256(err, errors(v, prev1, prev2, prev3));
        // 0x80..0xBF, compared as signed bytes
        cont_lanes = _mm256_sub_epi8(cont_lanes, _mm256_cmpgt_epi8(splat(0xC0), v));
        // LF, VT, FF, CR but an LF after a CR; NEL (C2 85); LS and PS
        // (E2 80 A8, E2 80 A9).
        const __m256i t = _mm256_sub_epi8(v, splat(0x0A));
        const __m256i ends = _mm256_cmpeq_epi8(_mm256_min_epu8(t, splat(3)), t);
        const __m256i crlf = _mm256_and_si256(eq(v, 0x0A), eq(prev1, 0x0D));
        const __m256i nel = _mm256_and_si256(eq(v, 0x85), eq(prev1, 0xC2));
        const __m256i ls_ps = _mm256_and_si256(
            _mm256_and_si256(eq(_mm256_and_si256(v, splat(0xFE)), 0xA8), eq(prev1, 0x80)),
            eq(prev2, 0xE2));
        const __m256i brk =
            _mm256_or_si256(_mm256_andnot_si256(crlf, ends), _mm256_or_si256(nel, ls_ps));
        break_lanes = _mm256_sub_epi8(break_lanes, brk);
        prev = v;
        if (++blocks == 255) {
            conts += sum_bytes(cont_lanes);
            breaks += sum_bytes(break_lanes);
            cont_lanes = break_lanes = _mm256_setzero_si256();
            blocks = 0;
        }
    }
    if (!_mm256_testz_si256(err, err)) return std::nullopt;
    conts += sum_bytes(cont_lanes);
    breaks += sum_bytes(break_lanes);
    return finish_checked_scan(s, i, conts, breaks, 0);
}

#else

bool scan_has_avx2() {
    return false;
}

std::optional<Summary> scan_checked_chunk_avx2(std::string_view) {
    return std::nullopt;
}

#endif

}  // namespace tsry::rope_detail
