// label: workspace
// find_in_rope, replace_all_text and the piece-wise searcher under them,
// checked against a plain whole-string search.
#include "core/workspace/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/workspace/piece_search.h"

namespace tsry {
namespace {

std::string ascii_fold(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The reference: byte offsets of non-overlapping occurrences, left to right.
std::vector<size_t> naive_offsets(std::string text, std::string query, bool case_sensitive) {
    if (!case_sensitive) {
        text = ascii_fold(text);
        query = ascii_fold(query);
    }
    std::vector<size_t> out;
    for (size_t at = text.find(query); at != std::string::npos;
         at = text.find(query, at + query.size()))
        out.push_back(at);
    return out;
}

std::vector<size_t> starts(const std::vector<TextMatch>& matches) {
    std::vector<size_t> out;
    for (const TextMatch& m : matches) out.push_back(m.start);
    return out;
}

TEST(FindInRope, SmallCases) {
    struct Case {
        const char* text;
        const char* query;
        bool case_sensitive;
        std::vector<size_t> starts;
    };
    const Case cases[] = {
        {"aaaa", "aa", true, {0, 2}},
        {"aaaaa", "aa", true, {0, 2}},
        {"abcabc", "abc", true, {0, 3}},
        {"Hello hello HELLO", "hello", false, {0, 6, 12}},
        {"Hello hello HELLO", "hello", true, {6}},
        {"Hello hello HELLO", "HeLLo", false, {0, 6, 12}},
        {"caf\xc3\xa9 CAF\xc3\x89", "caf\xc3\xa9", false, {0}},       // É is not folded to é
        {"CAF\xc3\x89", "caf\xc3\x89", false, {0}},                   // but A-Z still are
        {"\xc3\xa9t\xc3\xa9 \xc3\xa9", "\xc3\xa9", true, {0, 2, 4}},  // char, not byte, positions
        {"\xe6\x97\xa5\xe6\x9c\xac x", "x", true, {3}},
        {"abc", "", true, {}},
        {"", "a", true, {}},
        {"ab", "abc", true, {}},
        {"a\r\nb", "\r\n", true, {1}},
        {"[a](b) [a]", "[a]", true, {0, 7}},
    };
    for (const Case& c : cases) {
        auto got = find_in_rope(Rope::from_text(c.text), c.query, c.case_sensitive, 1000);
        EXPECT_EQ(starts(got), c.starts) << c.text << " / " << c.query;
        for (const TextMatch& m : got)
            EXPECT_EQ(m.end - m.start, Rope::from_text(c.query).len_chars()) << c.text;
    }
}

TEST(FindInRope, QueryThatIsNotUtf8MatchesNothing) {
    // The lead byte of é alone would otherwise match inside every é.
    EXPECT_TRUE(find_in_rope(Rope::from_text("caf\xc3\xa9"), "\xc3", true, 10).empty());
    EXPECT_EQ(replace_all_text("caf\xc3\xa9", "\xc3", "x", true), "caf\xc3\xa9");
}

TEST(FindInRope, MaxLimitsTheList) {
    Rope text = Rope::from_text("x x x x x");
    EXPECT_EQ(starts(find_in_rope(text, "x", true, 1)), (std::vector<size_t>{0}));
    EXPECT_EQ(starts(find_in_rope(text, "x", true, 3)), (std::vector<size_t>{0, 2, 4}));
    EXPECT_TRUE(find_in_rope(text, "x", true, 0).empty());
}

TEST(FindInRope, LinesAndPreviews) {
    const std::string filler(40, 'f');
    struct Case {
        std::string text;
        std::string query;
        uint64_t line;
        std::string preview;
    };
    const Case cases[] = {
        // near the start: the preview begins at the text's start
        {"ab needle cd", "needle", 0, "ab needle cd"},
        // line breaks around the match become spaces, CR LF as two spaces
        {"one\r\ntwo\nneedle\nthree", "needle", 2, "one  two needle three"},
        // only CR and LF are replaced; other breaks count as lines but stay
        {"a\xe2\x80\xa8needle", "needle", 1, "a\xe2\x80\xa8needle"},
        // 24 chars before and 64 after, counted in characters
        {filler + "\xc3\xa9" + std::string(23, 'b') + "needle" + std::string(64, 'c') + "tail",
         "needle", 0, "\xc3\xa9" + std::string(23, 'b') + "needle" + std::string(64, 'c')},
    };
    for (const Case& c : cases) {
        auto got = find_in_rope(Rope::from_text(c.text), c.query, true, 10);
        ASSERT_EQ(got.size(), 1u) << c.text;
        EXPECT_EQ(got[0].line, c.line) << c.text;
        EXPECT_EQ(got[0].preview.view(), c.preview) << c.text;
    }
    // the preview keeps the text's own case
    auto folded = find_in_rope(Rope::from_text("say HeLLo"), "hello", false, 10);
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0], (TextMatch{4, 9, 0, make_preview("say HeLLo")}));
}

// Texts large enough for many rope chunks, with matches placed across
// every chunk boundary.
TEST(FindInRope, MatchesAcrossChunkBoundaries) {
    std::string text;
    while (text.size() < 60000) text += "0123456789 Needle\n";
    Rope rope = Rope::from_text(text);
    std::vector<size_t> boundaries;
    rope.for_each_chunk([&](const RopeChunk& c) { boundaries.push_back(c.byte_offset); });
    ASSERT_GT(boundaries.size(), 4u);

    for (const std::string query : {"0123456789 Needle\n", "needle\n01", "\n", "789 N", "le\n0"}) {
        for (bool case_sensitive : {true, false}) {
            auto want = naive_offsets(text, query, case_sensitive);
            auto got = find_in_rope(rope, query, case_sensitive, SIZE_MAX);
            ASSERT_EQ(got.size(), want.size()) << query << case_sensitive;
            for (size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(got[i].start, want[i]) << query;  // ASCII: chars are bytes
                ASSERT_EQ(got[i].line, rope.byte_to_line(want[i])) << query;
            }
        }
    }
    // Some chunk boundary cuts an occurrence of the whole 18-byte line.
    bool cut = false;
    for (size_t b : boundaries) cut = cut || b % 18 != 0;
    EXPECT_TRUE(cut);

    // A query longer than several chunks.
    std::string big(10000, 'q');
    std::string long_text = std::string(5000, 'a') + big + "x" + big + big;
    auto got = find_in_rope(Rope::from_text(long_text), big, true, 10);
    EXPECT_EQ(starts(got), (std::vector<size_t>{5000, 15001, 25001}));
}

// Pieces of every small size, including pieces shorter than the needle.
TEST(PieceSearcher, AnySplitGivesTheWholeStringResult) {
    const std::string text = "abAbabab-ABABA-abab xabababx ab";
    for (const std::string needle : {"ab", "abab", "aba", "b", "ABABA-abab x", "x ab"}) {
        for (bool case_sensitive : {true, false}) {
            auto want = naive_offsets(text, needle, case_sensitive);
            for (size_t piece = 1; piece <= text.size(); ++piece) {
                PieceSearcher searcher(needle, case_sensitive);
                std::vector<size_t> got;
                for (size_t at = 0; at < text.size(); at += piece)
                    searcher.feed(std::string_view(text).substr(at, piece), [&](size_t off) {
                        got.push_back(off);
                        return true;
                    });
                ASSERT_EQ(got, want)
                    << needle << " pieces of " << piece << " cs " << case_sensitive;
            }
        }
    }
}

TEST(PieceSearcher, StopsWhenTold) {
    PieceSearcher searcher("a", true);
    int seen = 0;
    auto count_two = [&](size_t) { return ++seen < 2; };
    EXPECT_TRUE(searcher.feed("b", count_two));
    EXPECT_FALSE(searcher.feed("aaa", count_two));
    EXPECT_FALSE(searcher.feed("aaa", count_two));
    EXPECT_EQ(seen, 2);
}

TEST(FindBytes, EveryOffsetAndLength) {
    // Past the SIMD block size, with the needle at every position.
    for (size_t n : {1u, 2u, 3u, 16u, 17u, 40u}) {
        std::string needle;
        for (size_t i = 0; i < n; ++i) needle += static_cast<char>('a' + i % 7);
        for (size_t pos = 0; pos < 70; ++pos) {
            std::string hay(70 + n, '.');
            hay.replace(pos, n, needle);
            hay.resize(pos + n + (pos % 3));
            EXPECT_EQ(find_bytes(hay, needle, 0), pos) << n << " at " << pos;
            EXPECT_EQ(find_bytes(hay, needle, pos + 1), std::string_view::npos) << n;
        }
    }
    // A candidate with the right first and last byte but another middle.
    EXPECT_EQ(find_bytes(std::string(20, 'x') + "abzd abcd", "abcd", 0), 25u);
    EXPECT_EQ(find_bytes("\xff\x80\xff", "\xff", 1), 2u);
}

TEST(FoldAscii, OnlyCapitalLettersChange) {
    // Every byte value, at every offset of a block-sized run and the tail.
    std::string all;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string out;
    for (size_t skip = 0; skip < 17; ++skip) {
        std::string_view src = std::string_view(all).substr(skip);
        std::string_view folded = fold_ascii(src, out);
        ASSERT_EQ(folded.size(), src.size());
        for (size_t i = 0; i < src.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(src[i]);
            unsigned char want = (c >= 'A' && c <= 'Z') ? c + 32 : c;
            ASSERT_EQ(static_cast<unsigned char>(folded[i]), want) << "byte " << int(c);
        }
    }
}

TEST(ReplaceAllText, Examples) {
    struct Case {
        std::string text, needle, replacement;
        bool case_sensitive;
        std::string want;
    };
    std::string big;
    for (int i = 0; i < 30000; ++i) big += "Foo bar ";
    std::string big_want;
    for (int i = 0; i < 30000; ++i) big_want += "baz bar ";
    const Case cases[] = {
        {"Aa", "a", "bb", false, "bbbb"},
        {"Aa", "a", "bb", true, "Abb"},
        {"aaaa", "aa", "b", true, "bb"},
        {"aaa", "aa", "b", true, "ba"},
        {"abc", "", "x", true, "abc"},
        {"abc", "x", "y", true, "abc"},
        {"a-b-c", "-", "", true, "abc"},
        {"HELLO hello", "Hello", "Bye", false, "Bye Bye"},  // replacement as given
        {"caf\xc3\xa9 CAF\xc3\x89", "caf\xc3\xa9", "tea", false, "tea CAF\xc3\x89"},
        {"", "a", "b", true, ""},
        {"xx", "x", "xx", true, "xxxx"},       // replacements are not searched again
        {big, "foo", "baz", false, big_want},  // folding in slices, matches across them
    };
    for (const Case& c : cases)
        EXPECT_EQ(replace_all_text(c.text, c.needle, c.replacement, c.case_sensitive), c.want)
            << c.text.substr(0, 40) << " / " << c.needle;
}

}  // namespace
}  // namespace tsry
