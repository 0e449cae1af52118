// label: buffer
// UTF-8 validation as the streaming load uses it: invalid bytes versus a
// sequence merely cut off at the end of a piece; decoding, encoding and
// counting; the Unicode classes shared by the editor.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unicode.h"

namespace tsry {
namespace {

// Each row gives the state check_utf8 must report and valid_len, the number of bytes before the
// first invalid or cut sequence. For example, "cut two-byte" keeps the two ASCII letters, so its
// valid_len is 2. "invalid before the end wins" ends in a cut sequence but still reports Invalid,
// because a fault earlier in the bytes decides the state.
TEST(Utf8, CheckTellsInvalidFromIncomplete) {
    struct Case {
        const char* name;
        std::string bytes;
        Utf8State state;
        size_t valid_len;
    };
    // A cut sequence is Incomplete only while more bytes could still complete it. The cut overlong
    // and cut surrogate rows are already Invalid, because no continuation can make them valid.
    const Case cases[] = {
        {"empty", "", Utf8State::Complete, 0},
        {"ASCII", "hello, world and more than eight", Utf8State::Complete, 32},
        {"all lengths", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", Utf8State::Complete, 10},
        {"largest scalar", "\xF4\x8F\xBF\xBF", Utf8State::Complete, 4},
        {"cut two-byte", "ab\xC3", Utf8State::Incomplete, 2},
        {"cut three-byte after two", "ab\xE6\x97", Utf8State::Incomplete, 2},
        {"cut four-byte after three", "\xF0\x9F\x98", Utf8State::Incomplete, 0},
        {"lone continuation", "ab\x80", Utf8State::Invalid, 2},
        {"lone 0xC0", "\xC0", Utf8State::Invalid, 0},
        {"overlong two-byte", "x\xC1\xBF", Utf8State::Invalid, 1},
        {"overlong three-byte", "\xE0\x9F\xBF", Utf8State::Invalid, 0},
        {"cut overlong three-byte", "\xE0\x80", Utf8State::Invalid, 0},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", Utf8State::Invalid, 0},
        {"surrogate", "ok\xED\xA0\x80", Utf8State::Invalid, 2},
        {"cut surrogate", "\xED\xA0", Utf8State::Invalid, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Utf8State::Invalid, 0},
        {"lead 0xF5", "\xF5\x80\x80\x80", Utf8State::Invalid, 0},
        {"lead 0xFF", "abcdefghij\xFF", Utf8State::Invalid, 10},
        {"lead followed by ASCII",
         "\xC3"
         "a",
         Utf8State::Invalid, 0},
        {"invalid before the end wins",
         "\xC3"
         "a\xC3",
         Utf8State::Invalid, 0},
        {"three-byte with bad last byte",
         "\xE6\x97"
         "a",
         Utf8State::Invalid, 0},
    };
    // Each row's name goes into the failure message so that a mismatch points at its row.
    for (const Case& c : cases) {
        Utf8Check r = check_utf8(c.bytes);
        EXPECT_EQ(r.state, c.state) << c.name;
        EXPECT_EQ(r.valid_len, c.valid_len) << c.name;
    }
}

TEST(Utf8, CheckNeverLooksPastTheView) {
    // A piece cut from a larger buffer: the byte after it starts a sequence.
    for (size_t len : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 64u, 100u}) {
        // The bytes just past the view begin a two-byte sequence. The lengths fall on and beside
        // multiples of 8 and 32, so the view's end lands at and around the check's step sizes.
        std::string buffer = std::string(len, 'a') + "\xC3\xA9";
        // Only the first len bytes are passed. A valid_len equal to len shows that none of the
        // following sequence was counted.
        Utf8Check r = check_utf8(std::string_view(buffer).substr(0, len));
        EXPECT_EQ(r.state, Utf8State::Complete) << len;
        EXPECT_EQ(r.valid_len, len) << len;
    }
}

TEST(Utf8, EncodeDecodeRoundTripAndCount) {
    // The samples sit on each side of the 1/2/3/4-byte encoding boundaries (0x7F/0x80,
    // 0x7FF/0x800, 0xFFFF/0x10000) and of the surrogate gap (0xD7FF, 0xE000), and include the
    // largest scalar.
    const char32_t samples[] = {0,      U'a',   0x7F,   0x80,    0x7FF,   0x800,
                                0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF};
    std::string all;
    // All samples are encoded into one string, which also checks that the encodings stay valid
    // when put side by side.
    for (char32_t c : samples) utf8_append(all, c);
    EXPECT_EQ(check_utf8(all).state, Utf8State::Complete);
    EXPECT_EQ(utf8_char_count(all), std::size(samples));
    size_t off = 0;
    // utf8_decode advances off past each character it reads, so after the last sample off must
    // equal the string's size.
    for (char32_t c : samples) EXPECT_EQ(utf8_decode(all, off), c);
    EXPECT_EQ(off, all.size());
    // Counting across the eight-byte steps of the fast path.
    std::string mixed;
    // i % 3 is zero for 13 of the 37 values of i (0, 3, …, 36); each of those appends "x日", two
    // characters. The other 24 each append "é", one character. That gives 24 + 26 = 50.
    for (int i = 0; i < 37; ++i) mixed += i % 3 ? "é" : "x日";
    EXPECT_EQ(utf8_char_count(mixed), 37u + 13u);
}

TEST(Utf8, SequenceLengthOfLeadBytes) {
    // A continuation byte, and lead bytes that can never start a valid sequence (0xC0, 0xF5), are
    // given length 1, the same as ASCII.
    EXPECT_EQ(utf8_seq_len('a'), 1u);
    EXPECT_EQ(utf8_seq_len(0x80), 1u);
    EXPECT_EQ(utf8_seq_len(0xC0), 1u);
    EXPECT_EQ(utf8_seq_len(0xC2), 2u);
    EXPECT_EQ(utf8_seq_len(0xE6), 3u);
    EXPECT_EQ(utf8_seq_len(0xF4), 4u);
    EXPECT_EQ(utf8_seq_len(0xF5), 1u);
}

TEST(Utf8DeathTest, EncodingASurrogateStops) {
    std::string s;
    // utf8_append stops the process when asked to encode a surrogate, and the death output must
    // contain "non-scalar".
    EXPECT_DEATH(utf8_append(s, 0xD800), "non-scalar");
}

TEST(Unicode, WhiteSpaceIsExactlyTheUnicodeSet) {
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                              0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // These are the neighbours of white code points, plus format and punctuation characters that
    // lie outside the set.
    const char32_t not_white[] = {0x08, 0x0E,   0x1F,   U'a',   0x84,   0x86,
                                  0x9F, 0x200B, 0x180E, 0xFEFF, 0x2060, 0x3001};
    // The code point is printed in hex so that a failure names which entry failed.
    for (char32_t c : white) EXPECT_TRUE(is_white_space(c)) << std::hex << uint32_t(c);
    for (char32_t c : not_white) EXPECT_FALSE(is_white_space(c)) << std::hex << uint32_t(c);
}

TEST(Unicode, LettersAndNumbers) {
    // Letters and numbers outside ASCII count too, including another script's digit and a
    // superscript numeral.
    const char32_t yes[] = {U'a',  U'Z', U'0', U'é', U'日', 0x0663 /* Arabic-Indic 3 */,
                            0x00B2 /* superscript two */};
    // The underscore, space, hyphen, apostrophe, dash and emoji are all rejected.
    const char32_t no[] = {U'_', U' ', U'-', U'\'', 0x2014, 0x1F600};
    for (char32_t c : yes) EXPECT_TRUE(is_letter_or_number(c)) << std::hex << uint32_t(c);
    for (char32_t c : no) EXPECT_FALSE(is_letter_or_number(c)) << std::hex << uint32_t(c);
    EXPECT_EQ(to_lower(U'É'), U'é');
    // to_upper returns ß unchanged: its result is a single char32_t, so no one-to-one upper form
    // is produced.
    EXPECT_EQ(to_upper(U'ß'), U'ß');  // no one-to-one upper form
}

}  // namespace
}  // namespace tsry
