// label: buffer
// The counts a rope keeps for a chunk (characters and line breaks) against a
// plain decoder, on texts dense with the bytes the 16-byte block scan treats
// specially: CR before LF across a block edge, NEL and LS/PS next to
// look-alike sequences. The unchecked builder must give the same rope. The
// checking scan and ropes viewing text blocks against check_utf8, with faults
// at every place around the block edges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "base/unicode.h"
#include "base/utf8.h"
#include "core/buffer/rope.h"
#include "core/buffer/rope_node.h"
#include "core/buffer/text_block.h"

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

// The AVX2 loop is chosen exactly where the compiler's own feature test
// finds AVX2 and POPCNT.
TEST(RopeScan, TheAvx2LoopIsChosenWhereTheProcessorHasIt) {
#if defined(__x86_64__)
    EXPECT_EQ(rope_detail::scan_has_avx2(),
              __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"));
#else
    EXPECT_FALSE(rope_detail::scan_has_avx2());
#endif
}

// Both builds (GCC for Linux, mingw-w64's GCC for Windows) target SSE2 on
// x86-64 and ask the processor for AVX2 the same way: the vector loops run
// on both, and the AVX2 one wherever the processor has it.
TEST(RopeScan, TheVectorLoopsRunOnX86_64) {
#if defined(__x86_64__)
    EXPECT_EQ(utf8_check_loop(), "sse2");
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    EXPECT_EQ(rope_detail::scan_checked_loop(), avx2 ? "avx2" : "sse2");
#else
    EXPECT_EQ(utf8_check_loop(), "bytes");
#endif
}

// Each checking loop (the portable one, and the AVX2 one where the processor
// has it) agrees with check_utf8 followed by the plain scan, on texts that
// mix valid pieces with every kind of fault, with faults and cut sequences
// moved across the first 16- and 32-byte block edges, and on texts long
// enough for the loops' lane counters to be emptied on the way.
TEST(RopeScan, CheckedScanAgreesWithTheUtf8Check) {
    const std::string pieces[] = {"a", "\n", "\r", "\r\n", "\xC2\x85", "\xE2\x80\xA8", "\xC3\xA9",
                                  "\xE6\x97\xA5", "\xF0\x9F\x98\x80", std::string(20, 'q'),
                                  // the edges of each range: U+07FF, U+0800, U+D7FF, U+E000,
                                  // U+FFFF, U+10000, U+10FFFF
                                  "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                                  "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
                                  // faults: lone continuation, overlong, surrogate, above U+10FFFF,
                                  // bytes never used, cut sequences, one continuation too many
                                  "\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\x9F\xBF",
                                  "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF",
                                  "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3",
                                  "\xE2\x80", "\xF0\x9F\x98", "\xE2\x80\x80\x80"};
    const size_t valid_pieces = 17;
    struct Loop {
        const char* name;
        std::optional<rope_detail::Summary> (*scan)(std::string_view);
        bool available;
    };
    const Loop loops[] = {
        {"portable", rope_detail::scan_checked_chunk_portable, true},
        {"avx2", rope_detail::scan_checked_chunk_avx2, rope_detail::scan_has_avx2()},
        {"chosen", rope_detail::scan_checked_chunk, true},
    };
    for (const Loop& loop : loops) {
        if (!loop.available) {
            std::printf("no AVX2 on this processor: its loop is not run\n");
            continue;
        }
        SCOPED_TRACE(loop.name);
        auto expect_agrees = [&](const std::string& s) {
            std::optional<rope_detail::Summary> got = loop.scan(s);
            bool valid = check_utf8(s).state == Utf8State::Complete;
            ASSERT_EQ(got.has_value(), valid) << testing::PrintToString(s);
            if (!valid) return;
            rope_detail::Summary want = rope_detail::scan_chunk(s);
            ASSERT_EQ(got->chars, want.chars) << testing::PrintToString(s);
            ASSERT_EQ(got->breaks, want.breaks) << testing::PrintToString(s);
            ASSERT_EQ(got->bytes, s.size());
        };
        std::mt19937 rng(11);
        for (int round = 0; round < 4000; ++round) {
            std::string s;
            size_t n = round % 100 == 0 ? 3000 : rng() % 60;
            // Mostly valid texts, so that a fault sits among valid blocks.
            size_t faults = round % 3 == 0 ? std::size(pieces) : valid_pieces;
            for (size_t k = 0; k < n; ++k) s += pieces[rng() % faults];
            if (round % 5 == 0 && !s.empty()) s[rng() % s.size()] = static_cast<char>(rng());
            expect_agrees(s);
        }
        for (const std::string& piece : pieces) {
            for (size_t at = 0; at < 70; ++at) {
                expect_agrees(std::string(at, 'x') + piece + std::string(40, 'y'));
                expect_agrees(std::string(at, 'x') + "\xC3\xA9" + piece);
            }
        }
    }
}

// A rope over a text block, as the loader builds one: the same rope as
// from the text, edits that leave the block as it was, and invalid or cut
// text anywhere building nothing.
TEST(RopeScan, RopeOverATextBlock) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line \xC3\xA9 " + std::to_string(i) + "\r\n";
    auto block = TextBlock::make(text.size() + 10);
    std::memcpy(block->data() + 2, text.data(), text.size());
    std::optional<Rope> r = Rope::from_block(block, 2, text.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->to_string(), text);
    EXPECT_TRUE(*r == Rope::from_text(text));
    Counts c = decode_counts(text);
    EXPECT_EQ(r->len_chars(), c.chars);
    EXPECT_EQ(r->len_lines(), c.breaks + 1);

    Rope edited = *r;
    Rope model = Rope::from_text(text);
    for (Rope* x : {&edited, &model}) {
        x->replace(10, 12, Rope::from_text("\xE2\x80\xA8"));
        x->insert(20, Rope::from_text("typed"));
        x->remove(4000, 9000);
    }
    EXPECT_TRUE(edited == model);
    EXPECT_EQ(edited.len_lines(), model.len_lines());
    EXPECT_EQ(r->to_string(), text);

    // "line \xC3\xA9": cut after the lead byte, or starting at the continuation
    EXPECT_FALSE(Rope::from_block(block, 2, 6));
    EXPECT_FALSE(Rope::from_block(block, 8, 20));
    EXPECT_TRUE(Rope::from_block(block, 2, 7));
    block->data()[2 + text.size() / 2] = '\xFF';
    EXPECT_FALSE(Rope::from_block(block, 2, text.size()));
}

}  // namespace
}  // namespace tsry
