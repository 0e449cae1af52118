// label: storage
// UTF-8 and UTF-16, where the Windows layer meets the system: every scalar
// value both ways, surrogate pairs, and what is not text on either side.
#include "platform/files/utf16.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

TEST(Utf16, EveryKindOfCharacterGoesThereAndBack) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"notes.md", u"notes.md"},
        {"caf\xC3\xA9", u"caf\u00E9"},                  // two bytes
        {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},  // three bytes
        {"\xEF\xBF\xBF", u"\uFFFF"},                    // the last of the basic plane
        {"\xF0\x9F\x98\x80", u"\U0001F600"},            // a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},            // the last scalar value
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8) << c.utf8;
        EXPECT_EQ(exact_utf8_from_utf16(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, WhatIsNotTextBecomesTheReplacementCharacter) {
    // Bytes that are not UTF-8, counted as the lossy decoder counts them.
    EXPECT_EQ(utf16_from_utf8("a\xFF"
                              "b"),
              u"a\uFFFDb");
    EXPECT_EQ(utf16_from_utf8("\xE6\x97"), u"\uFFFD");                  // a cut sequence is one
    EXPECT_EQ(utf16_from_utf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
    // Lone surrogates: replaced, and the exact form refuses them.
    const std::u16string lone_high = std::u16string(u"a") + char16_t(0xD83D) + u"b";
    const std::u16string lone_low = std::u16string(1, char16_t(0xDE00)) + u"x";
    const std::u16string reversed = std::u16string(1, char16_t(0xDE00)) + char16_t(0xD83D);
    EXPECT_EQ(utf8_from_utf16(lone_high),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf8_from_utf16(lone_low), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf8_from_utf16(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
    for (const std::u16string& s : {lone_high, lone_low, reversed}) {
        EXPECT_EQ(exact_utf8_from_utf16(s), std::nullopt);
    }
}

}  // namespace
}  // namespace tsry
