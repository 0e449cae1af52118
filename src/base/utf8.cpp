// UTF-8 validation, counting, decoding and encoding.
#include "base/utf8.h"

#include <bit>
#include <cstring>

#include "base/check.h"
#include "base/utf8_sse2.h"

namespace tsry {

namespace {

inline uint64_t load64(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;
// The byte-skipping below reads byte 0 of a word from its lowest bits.
static_assert(std::endian::native == std::endian::little);

// Allowed range of the second byte for a lead byte (the later bytes of a
// sequence are always 0x80..0xBF). This is where overlong forms, surrogates
// and values above U+10FFFF are refused.
inline void second_byte_range(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    lo = 0x80;
    hi = 0xBF;
    if (lead == 0xE0)
        lo = 0xA0;  // overlong 3-byte forms
    else if (lead == 0xED)
        hi = 0x9F;  // surrogates U+D800..U+DFFF
    else if (lead == 0xF0)
        lo = 0x90;  // overlong 4-byte forms
    else if (lead == 0xF4)
        hi = 0x8F;  // above U+10FFFF
}

// The byte-at-a-time check from offset i, which must be a character boundary
// with everything before it valid. Exact about where and why a check fails.
Utf8Check check_from(const char* p, size_t n, size_t i) {
    while (i < n) {
        // ASCII runs dominate Markdown: skip them 32, then 8 bytes at a time.
        while (i + 32 <= n &&
               ((load64(p + i) | load64(p + i + 8) | load64(p + i + 16) | load64(p + i + 24)) &
                kHighBits) == 0)
            i += 32;
        if (i == n) break;
        if (i + 8 <= n) {
            // Jump straight to the first non-ASCII byte of the next eight.
            uint64_t high = load64(p + i) & kHighBits;
            if (high == 0) {
                i += 8;
                continue;
            }
            i += static_cast<size_t>(__builtin_ctzll(high)) / 8;
        }
        unsigned char b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t len = utf8_seq_len(b);
        if (len == 1) return {Utf8State::Invalid, i};
        unsigned char lo, hi;
        second_byte_range(b, lo, hi);
        for (size_t k = 1; k < len; ++k) {
            if (i + k >= n) return {Utf8State::Incomplete, i};
            unsigned char c = static_cast<unsigned char>(p[i + k]);
            if (k == 1 ? (c < lo || c > hi) : (c & 0xC0) != 0x80) return {Utf8State::Invalid, i};
        }
        i += len;
    }
    return {Utf8State::Complete, n};
}

#if defined(__SSE2__)
using namespace utf8_sse2;

// Whole 16-byte blocks are checked without branches on the data: a byte must
// be a continuation byte exactly when one of the three bytes before it starts
// a sequence that long, and the narrowed second-byte ranges follow from the
// byte before. A block that fails, and the short tail, go to check_from,
// which tells where and why.
Utf8Check check_blocks(const char* p, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i v = load16(p + i);
        __m128i before = i > 0 ? load16(p + i - 16) : _mm_setzero_si128();
        // Pure ASCII with no sequence running in from the three bytes before:
        // skip 64 bytes, then 16, at a time.
        if ((_mm_movemask_epi8(before) >> 13) == 0) {
            if (_mm_movemask_epi8(v) == 0) {
                while (i + 80 <= n &&
                       _mm_movemask_epi8(
                           _mm_or_si128(_mm_or_si128(load16(p + i + 16), load16(p + i + 32)),
                                        _mm_or_si128(load16(p + i + 48), load16(p + i + 64)))) == 0)
                    i += 64;
                continue;
            }
        }
        __m128i err = block_errors(before, v);
        if (_mm_movemask_epi8(err) != 0) break;
    }
    // Everything before block i is valid except a sequence that may run
    // into it: resume at the start of the last character before i.
    size_t at = i;
    if (at > 0) {
        --at;
        while (at > 0 && (static_cast<unsigned char>(p[at]) & 0xC0) == 0x80) --at;
    }
    return check_from(p, n, at);
}
#endif

}  // namespace

std::string_view utf8_check_loop() {
#if defined(__SSE2__)
    return "sse2";
#else
    return "bytes";
#endif
}

Utf8Check check_utf8(std::string_view bytes) {
#if defined(__SSE2__)
    return check_blocks(bytes.data(), bytes.size());
#else
    return check_from(bytes.data(), bytes.size(), 0);
#endif
}

size_t utf8_char_count(std::string_view valid) {
    // Count the bytes that are not continuation bytes (10xxxxxx).
    const char* p = valid.data();
    size_t n = valid.size();
    size_t count = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = load64(p + i);
        uint64_t cont = (w & kHighBits) & ((~w << 1) & kHighBits);  // bit7 set, bit6 clear
        // The flags sit in bit 7 of each byte; one multiply sums them.
        count += 8 - static_cast<size_t>(((cont >> 7) * 0x0101010101010101ull) >> 56);
    }
    for (; i < n; ++i) count += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
    return count;
}

char32_t utf8_decode(std::string_view valid, size_t& off) {
    TSRY_CHECK(off < valid.size(), "utf8_decode past the end");
    unsigned char b = static_cast<unsigned char>(valid[off]);
    if (b < 0x80) {
        ++off;
        return b;
    }
    size_t len = utf8_seq_len(b);
    TSRY_CHECK(len > 1 && off + len <= valid.size(), "utf8_decode on invalid UTF-8");
    char32_t c = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(valid[off + k]) & 0x3F);
    off += len;
    return c;
}

char32_t utf8_decode_lossy(std::string_view bytes, size_t& off) {
    TSRY_CHECK(off < bytes.size(), "utf8_decode_lossy past the end");
    const unsigned char b = static_cast<unsigned char>(bytes[off]);
    if (b < 0x80) {
        ++off;
        return b;
    }
    const size_t len = utf8_seq_len(b);
    if (len == 1) {
        ++off;
        return U'\uFFFD';
    }
    // The second byte's range excludes overlong forms, surrogates and
    // values above U+10FFFF.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
    char32_t c = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const size_t at = off + k;
        const unsigned char n = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
        const bool fits = at < bytes.size() && (k == 1 ? n >= lo && n <= hi : (n & 0xC0) == 0x80);
        if (!fits) {
            off = at;
            return U'\uFFFD';
        }
        c = (c << 6) | (n & 0x3F);
    }
    off += len;
    return c;
}

void utf8_append(std::string& out, char32_t c) {
    TSRY_CHECK(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "utf8_append of a non-scalar value");
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        Utf8Check check = check_utf8(bytes);
        out.append(bytes.substr(0, check.valid_len));
        if (check.state == Utf8State::Complete) break;
        utf8_append(out, U'\uFFFD');
        // A cut-off sequence at the end is dropped whole; an invalid one
        // loses its first byte and the rest is checked again.
        bytes.remove_prefix(check.state == Utf8State::Incomplete ? bytes.size()
                                                                 : check.valid_len + 1);
    }
    return out;
}

}  // namespace tsry
