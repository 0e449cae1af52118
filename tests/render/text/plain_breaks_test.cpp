// The line breaks of plain ASCII lines, answered without ICU, are the ones
// ICU's line break iterator gives; other lines are left to ICU.
#include "render/text/plain_breaks.h"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <string>
#include <vector>

namespace tsry {
namespace {

std::vector<uint32_t> icu_breaks(UBreakIterator* bi, const std::string& line) {
    std::vector<uint32_t> out;
    UErrorCode err = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, line.data(), static_cast<int64_t>(line.size()), &err);
    ubrk_setUText(bi, &text, &err);
    EXPECT_TRUE(U_SUCCESS(err));
    for (int32_t p = ubrk_following(bi, 0); p != UBRK_DONE && static_cast<size_t>(p) < line.size();
         p = ubrk_next(bi))
        out.push_back(static_cast<uint32_t>(p));
    UErrorCode reset = U_ZERO_ERROR;
    ubrk_setText(bi, nullptr, 0, &reset);
    utext_close(&text);
    return out;
}

struct Breaker {
    UBreakIterator* bi = nullptr;
    Breaker() {
        UErrorCode err = U_ZERO_ERROR;
        bi = ubrk_open(UBRK_LINE, "en_US", nullptr, 0, &err);
        EXPECT_TRUE(U_SUCCESS(err));
    }
    ~Breaker() { ubrk_close(bi); }
};

TEST(PlainBreaks, EveryShortPlainLineBreaksAsIcuBreaksIt) {
    Breaker icu;
    ASSERT_NE(icu.bi, nullptr);
    // Every plain character, each beside every other and a space on either
    // side: the rules between two characters and across a space.
    std::string plain;
    for (int c = 0x20; c < 0x7F; ++c)
        if (plain_ascii_line(std::string(1, static_cast<char>(c)))) plain += static_cast<char>(c);
    ASSERT_GT(plain.size(), 62u);
    std::vector<uint32_t> ours;
    for (char a : plain) {
        for (char b : plain) {
            for (const std::string& line : {std::string{a, b}, std::string{a, ' ', b},
                                            std::string{'x', a, b, 'y'}, std::string{a, b, ' '}}) {
                ASSERT_TRUE(plain_ascii_line(line));
                plain_ascii_breaks(line, ours);
                ASSERT_EQ(ours, icu_breaks(icu.bi, line)) << '"' << line << '"';
            }
        }
    }
    for (const std::string line : {"Headings appear here. Start a line with # to make one.",
                                   "  two  spaces,  then  \"quoted\" words;  e.g. 1.5 or a:b",
                                   "No Markdown files yet", "", " ", "word"}) {
        ASSERT_TRUE(plain_ascii_line(line));
        plain_ascii_breaks(line, ours);
        EXPECT_EQ(ours, icu_breaks(icu.bi, line)) << '"' << line << '"';
    }
}

TEST(PlainBreaks, LinesWithOtherBreakRulesAreNotPlain) {
    // Hyphens, slashes, brackets, marks, tabs and anything beyond ASCII each
    // bring rules of their own.
    for (const char* line :
         {"well-known", "and/or", "(see)", "a[1]", "{x}", "yes!", "why?", "100%", "$5", "a+b",
          "x|y", "back\\slash", "tab\there", "caf\xc3\xa9", "\xe2\x80\x94", "end\n"}) {
        EXPECT_FALSE(plain_ascii_line(line)) << line;
    }
}

}  // namespace
}  // namespace tsry
