// The emoji-by-default check answers as ICU does: for the interface's own
// symbols, which it answers without ICU, and across the blocks where
// symbols and emoji live.
#include "render/text/emoji_presentation.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <utility>
#include <vector>

namespace tsry {
namespace {

bool icu_says(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION);
}

TEST(EmojiPresentation, TheInterfaceSymbolsAnswerAsIcuDoes) {
    for (char32_t c : {0x2502, 0x25B8, 0x25BE, 0x25CF, 0x2713}) {
        EXPECT_FALSE(has_emoji_presentation(c)) << std::hex << uint32_t(c);
        EXPECT_EQ(has_emoji_presentation(c), icu_says(c)) << std::hex << uint32_t(c);
    }
}

TEST(EmojiPresentation, EveryCodePointOfTheSymbolAndEmojiBlocksAnswersAsIcuDoes) {
    const std::vector<std::pair<char32_t, char32_t>> blocks = {
        {0x0, 0x2FFF}, {0xFE00, 0xFE0F}, {0x1F000, 0x1FAFF}, {0xE0000, 0xE007F}};
    size_t emoji = 0;
    for (auto [from, to] : blocks) {
        for (char32_t c = from; c <= to; ++c) {
            ASSERT_EQ(has_emoji_presentation(c), icu_says(c)) << std::hex << uint32_t(c);
            emoji += icu_says(c);
        }
    }
    // The blocks hold both kinds: ⌚ U+231A and 😀 U+1F600 are emoji.
    EXPECT_TRUE(has_emoji_presentation(0x231A));
    EXPECT_TRUE(has_emoji_presentation(0x1F600));
    EXPECT_GT(emoji, 1000u);
}

}  // namespace
}  // namespace tsry
