// label: buffer
// The counts a rope keeps for a chunk (characters and line breaks) against a
// plain decoder, on texts dense with the bytes the 16-byte block scan treats
// specially: CR before LF across a block edge, NEL and LS/PS next to
// look-alike sequences. The unchecked builder must give the same rope.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/base/unicode.h"
#include "core/base/utf8.h"
#include "core/buffer/rope.h"

namespace tsry {
namespace {

struct Counts {
    size_t chars = 0;
    size_t breaks = 0;
};

Counts decode_counts(const std::string& s) {
    std::u32string cs;
    for (size_t off = 0; off < s.size();) cs += utf8_decode(s, off);
    Counts c;
    c.chars = cs.size();
    for (size_t i = 0; i < cs.size(); ++i) {
        if (cs[i] == U'\r' && i + 1 < cs.size() && cs[i + 1] == U'\n') continue;
        c.breaks += is_line_break(cs[i]);
    }
    return c;
}

TEST(RopeScan, CountsMatchTheDecoderAroundBlockEdges) {
    // Breaks, and sequences sharing their bytes that are not breaks
    // (U+00A0, U+2000, U+2028's neighbour U+202A, U+0105).
    const std::string pieces[] = {"a",        "\n",           "\r",
                                  "\r\n",     "\v",           "\f",
                                  "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                  "\xC2\xA0", "\xE2\x80\x80", "\xE2\x80\xAA",
                                  "\xC4\x85", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"};
    std::mt19937 rng(3);
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        size_t n = rng() % 90;
        for (size_t k = 0; k < n; ++k) s += pieces[rng() % std::size(pieces)];
        Rope r = Rope::from_text(s);
        Counts want = decode_counts(s);
        ASSERT_EQ(r.len_chars(), want.chars) << round;
        ASSERT_EQ(r.len_lines(), want.breaks + 1) << round;
        ASSERT_TRUE(Rope::from_valid_text(s) == r) << round;
        ASSERT_EQ(Rope::from_valid_text(s).len_lines(), r.len_lines()) << round;
    }
    // Each pair at every position across the first block edges.
    for (const std::string& piece : pieces) {
        for (size_t at = 0; at < 40; ++at) {
            std::string s = std::string(at, 'x') + piece + "\n" + std::string(20, 'y');
            Counts want = decode_counts(s);
            EXPECT_EQ(Rope::from_text(s).len_lines(), want.breaks + 1) << at;
            EXPECT_EQ(Rope::from_text(s).len_chars(), want.chars) << at;
        }
    }
}

TEST(RopeScan, LargeUncheckedBuildKeepsCounts) {
    // Several chunks, lane sums past their periodic flush (255 blocks).
    std::string s;
    std::mt19937 rng(5);
    while (s.size() < 200000) {
        s += std::string(rng() % 40, 'w');
        s += (rng() % 3 == 0) ? "\r\n" : (rng() % 2 ? "\n" : "\xC3\xA9 \xE2\x80\xA8");
    }
    Counts want = decode_counts(s);
    Rope r = Rope::from_valid_text(s);
    EXPECT_EQ(r.len_bytes(), s.size());
    EXPECT_EQ(r.len_chars(), want.chars);
    EXPECT_EQ(r.len_lines(), want.breaks + 1);
    EXPECT_EQ(r.to_string(), s);
}

}  // namespace
}  // namespace tsry
