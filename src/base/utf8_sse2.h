// The 16-byte UTF-8 block check, shared by check_utf8 and the rope's
// checking scan so that both hold one set of rules. Header-only: the callers'
// loops are hot and want it inlined.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace tsry::utf8_sse2 {

inline __m128i load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i splat(unsigned char b) {
    return _mm_set1_epi8(static_cast<char>(b));
}

// 0xFF in each byte of x that is at least b (unsigned).
inline __m128i at_least(__m128i x, unsigned char b) {
    return _mm_cmpeq_epi8(_mm_max_epu8(x, splat(b)), x);
}

// The bytes of the 32-byte window (before, now) that lie k bytes before each
// byte of now.
template <int k>
inline __m128i back(__m128i before, __m128i now) {
    return _mm_or_si128(_mm_slli_si128(now, k), _mm_srli_si128(before, 16 - k));
}

// 0xFF in each byte of v that breaks UTF-8, given the block before it: a byte
// must be a continuation byte exactly when one of the three bytes before it
// starts a sequence that long; 0xC0, 0xC1 and 0xF5..0xFF never appear; the
// narrowed second-byte ranges (no overlong forms after E0 and F0, no
// surrogates after ED, nothing above U+10FFFF after F4) follow from the byte
// before. A sequence cut at the end of v is not an error here.
inline __m128i block_errors(__m128i before, __m128i v) {
    __m128i b1 = back<1>(before, v);
    __m128i b2 = back<2>(before, v);
    __m128i b3 = back<3>(before, v);
    __m128i cont = _mm_cmplt_epi8(v, splat(0xC0));  // signed: 0x80..0xBF
    __m128i want =
        _mm_or_si128(at_least(b1, 0xC0), _mm_or_si128(at_least(b2, 0xE0), at_least(b3, 0xF0)));
    __m128i err = _mm_xor_si128(want, cont);
    err = _mm_or_si128(err, _mm_cmpeq_epi8(_mm_and_si128(v, splat(0xFE)), splat(0xC0)));
    err = _mm_or_si128(err, at_least(v, 0xF5));
    // Signed compares over 0x80..0xBF.
    __m128i below_a0 = _mm_cmplt_epi8(v, splat(0xA0));
    __m128i below_90 = _mm_cmplt_epi8(v, splat(0x90));
    err = _mm_or_si128(err, _mm_and_si128(_mm_cmpeq_epi8(b1, splat(0xE0)), below_a0));
    err = _mm_or_si128(err, _mm_andnot_si128(below_a0, _mm_cmpeq_epi8(b1, splat(0xED))));
    err = _mm_or_si128(err, _mm_and_si128(_mm_cmpeq_epi8(b1, splat(0xF0)), below_90));
    err = _mm_or_si128(err, _mm_andnot_si128(below_90, _mm_cmpeq_epi8(b1, splat(0xF4))));
    return err;
}

}  // namespace tsry::utf8_sse2
#endif
