// UTF-8 validation and decoding helpers.
//
// The streaming load reads a file in pieces, so validation must tell a
// sequence that is invalid (overlong forms, surrogates, values above
// U+10FFFF, a lone continuation byte, 0xC0/0xC1/0xF5..0xFF) from one that is
// merely cut off by the end of the piece read so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tsry {

enum class Utf8State : uint8_t {
    Complete,    // every byte belongs to a whole, valid sequence
    Incomplete,  // valid up to valid_len; the rest is the valid start of a cut-off sequence
    Invalid,     // valid up to valid_len; the sequence starting there is invalid
};

struct Utf8Check {
    Utf8State state;
    size_t valid_len;  // bytes, from the start, that are whole valid sequences
};

// Validates bytes as UTF-8 (the whole view).
Utf8Check check_utf8(std::string_view bytes);

// The loop check_utf8 runs: "sse2" (16-byte blocks, wherever the build
// targets SSE2: every x86-64 build, Linux's and Windows') or "bytes".
std::string_view utf8_check_loop();

// Number of Unicode scalar values in valid UTF-8.
size_t utf8_char_count(std::string_view valid);

// Decodes the character starting at byte offset off of valid UTF-8 and
// advances off past it.
char32_t utf8_decode(std::string_view valid, size_t& off);

// Decodes the character starting at byte offset off of any bytes and
// advances off past it. Where the bytes there are not a whole, valid
// sequence it gives U+FFFD and advances past the longest start of one (at
// least one byte), as browsers and ICU count replacements.
char32_t utf8_decode_lossy(std::string_view bytes, size_t& off);

// Appends the UTF-8 form of a scalar value.
void utf8_append(std::string& out, char32_t c);

// Bytes with every invalid UTF-8 sequence replaced by U+FFFD (file names on
// Linux are bytes; what is shown of them must be text).
std::string lossy_utf8(std::string_view bytes);

// Byte length of the sequence that starts with lead byte b (1 for invalid leads).
inline size_t utf8_seq_len(unsigned char b) {
    if (b < 0xC2) return 1;  // ASCII, continuation bytes, 0xC0/0xC1
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    return b < 0xF5 ? 4 : 1;
}

}  // namespace tsry
