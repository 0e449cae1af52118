// label: markdown_edit
// Double-click word ranges and word counts.
#include "core/editing/words.h"

#include <gtest/gtest.h>

#include <string>

#include "support/buffer_notation.h"

namespace tsry {
namespace {

struct WordCase {
    std::string text;
    size_t pos;
    size_t start;
    size_t end;
};

void PrintTo(const WordCase& c, std::ostream* os) {
    *os << test::printable(c.text) << " @" << c.pos;
}

class WordRangeAtTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordRangeAtTest, FindsTheRunAroundThePosition) {
    const WordCase& c = GetParam();
    CharRange r = word_range_at(Rope::from_text(c.text), c.pos);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordRangeAtTest,
    ::testing::Values(
        WordCase{"foo bar", 7, 4, 7},   // end of text: the word before
        WordCase{"foo bar", 99, 4, 7},  // past the end likewise
        WordCase{"foo bar", 1, 0, 3}, WordCase{"foo bar", 3, 3, 4}, WordCase{"foo bar", 4, 4, 7},
        WordCase{"a, (b)", 1, 1, 4},                             // spaces and punctuation together
        WordCase{"snake_case x", 2, 0, 10},                      // "_" is a word character
        WordCase{"ab\u00e9\u0663 x", 0, 0, 4},                   // Unicode letters and numbers
        WordCase{"ab\ncd", 2, 0, 2},                             // at an LF: the word before it
        WordCase{"ab\r\ncd", 2, 2, 2},                           // a CR is itself the probe
        WordCase{"a\rb", 1, 1, 1}, WordCase{"ab\ncd", 3, 3, 5},  // never across the break
        WordCase{"\nab", 0, 0, 0},                               // LF at 0: nothing before it
        WordCase{"", 0, 0, 0}, WordCase{"", 5, 0, 0}, WordCase{std::string(300, 'w'), 150, 0, 300},
        WordCase{std::string(600, 'w'), 300, 44, 556},  // 256 to each side
        WordCase{std::string(600, 'w'), 600, 344, 600}));

struct CountCase {
    const char* text;
    size_t words;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.text;
}

class CountWordsTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountWordsTest, CountsRunsBetweenWhiteSpace) {
    EXPECT_EQ(count_words(Rope::from_text(GetParam().text)), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountWordsTest,
                         ::testing::Values(CountCase{"  two  words ", 2}, CountCase{"", 0},
                                           CountCase{" \t\n ", 0}, CountCase{"one", 1},
                                           CountCase{"a-b, c.d", 2},  // punctuation joins
                                           CountCase{"a\u00a0b\u3000c\u2028d", 4},
                                           CountCase{"x\r\ny", 2}));

}  // namespace
}  // namespace tsry
