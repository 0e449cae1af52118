// label: styling
// The display-to-source lookup of a styled text.
#include "core/styling/styled_text.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

TEST(SourceCharAt, LastEntryAtOrBeforeTheDisplayByte) {
    // "**ab**" shown as "ab", then a hidden marker run: display bytes 0-1
    // come from source 2-3, the end maps to 6.
    StyledText st;
    st.start_char = 2;
    st.char_map = {{0, 2}, {1, 3}, {2, 6}};
    struct Case {
        uint64_t display_byte;
        uint64_t source;
    };
    const Case cases[] = {{0, 2}, {1, 3}, {2, 6}, {5, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(source_char_at(st, c.display_byte), c.source) << c.display_byte;

    // A map whose first entry lies after byte 0 answers with that entry.
    st.char_map = {{3, 9}, {4, 10}};
    EXPECT_EQ(source_char_at(st, 0), 9u);
    EXPECT_EQ(source_char_at(st, 3), 9u);
    // Two entries on one byte (a hidden piece): the later one.
    st.char_map = {{0, 4}, {0, 7}, {1, 8}};
    EXPECT_EQ(source_char_at(st, 0), 7u);
    // No map: the text's first source character.
    st.char_map.clear();
    EXPECT_EQ(source_char_at(st, 3), 2u);
}

}  // namespace
}  // namespace tsry
