// label: frame
// The line around a position: its break included, cut to 1000 characters
// on either side of the position.
#include "ui/editor/line_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tsry {
namespace {

TEST(LineTextAround, LineAndOffset) {
    const std::string long_line(3000, 'x');
    struct Case {
        const char* what;
        std::string text;
        uint64_t pos;
        std::string line;
        uint64_t offset;
    };
    // Worked cut: at position 1500 of the 3000-character line the kept text is 500..2500, which is
    // 2000 characters, and the offset is 1000. At 2900 only the front is cut, keeping 1900..3000
    // (1100 characters). Offsets count characters, so "é" counts as one.
    const Case cases[] = {
        {"first line with its break", "# one\ntwo\n", 2, "# one\n", 2},
        {"at a line's start", "# one\ntwo\n", 6, "two\n", 0},
        {"last line without a break", "a\nlast", 5, "last", 3},
        {"empty last line", "a\n", 2, "", 0},
        {"CR LF kept", "a\r\nb", 1, "a\r\n", 1},
        {"multi-byte characters count as one", "é**b**\n", 3, "é**b**\n", 3},
        {"past the end clamps", "ab", 9, "ab", 2},
        {"long line cut both ways", long_line, 1500, std::string(2000, 'x'), 1000},
        {"cut before only", long_line, 2900, std::string(1100, 'x'), 1000},
    };
    for (const Case& k : cases) {
        // A fresh rope is built from each case's text. A position past the end ("ab" at 9) comes
        // back as the line's end, offset 2.
        auto [line, offset] = line_text_around(Rope::from_text(k.text), k.pos);
        EXPECT_EQ(line, k.line) << k.what;
        EXPECT_EQ(offset, k.offset) << k.what;
    }
}

}  // namespace
}  // namespace tsry
