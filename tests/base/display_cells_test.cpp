// label: base
// Display cells of texts mixing Latin, CJK, emoji sequences, combining marks
// and zero-width characters, as a monospace grid lays them out.
#include "base/display_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsry {
namespace {

TEST(DisplayCells, CountsColumnsOfAMonospaceGrid) {
    struct Case {
        const char* name;
        std::string text;
        uint64_t cells;
    };
    const std::vector<Case> cases = {
        {"ascii", "Basil", 5},
        {"latin-1 and greek", "café αβγ", 8},
        {"controls", "a\tb\r\x7f", 2},
        {"cjk ideographs", "漢字", 4},
        {"kana and hangul syllables", "かな한글", 8},
        {"fullwidth forms", "ＡＢ", 4},
        {"halfwidth katakana", "ｶﾀ", 2},
        {"hangul jamo joining a leading consonant", "\u1100\u1161\u11A8", 2},
        {"emoji with emoji presentation", "Basil 🌿", 8},
        {"text symbol made emoji by U+FE0F", "❤\uFE0F", 2},
        {"text symbol alone", "❤", 1},
        {"U+FE0F after a letter changes nothing", "a\uFE0F", 1},
        {"keycap", "1\uFE0F\u20E3", 2},
        {"skin tone after its base", "👍🏽", 2},
        {"skin tone after a text-style base", "☝🏽", 2},
        {"skin tone alone", "🏽", 2},
        {"zwj family", "👩\u200D👩\u200D👧", 2},
        {"zwj after a text-style symbol", "🏳\uFE0F\u200D🌈", 2},
        {"flag pair", "🇩🇪", 2},
        {"two flags and a lone indicator", "🇩🇪🇫🇷🇮", 6},
        {"tag sequence", "🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", 2},
        {"combining acute", "e\u0301te\u0301", 3},
        {"enclosing circle", "a\u20DD", 1},
        {"zero-width space, joiners and marks", "a\u200Bb\u200C\u200E\u2060\uFEFF", 2},
        {"zwj between Indic letters keeps the second", "\u0915\u094D\u200D\u0937", 2},
        {"line and paragraph separators", "a\u2028b\u2029", 2},
        {"invalid bytes as replacement characters", "a\xff\xfe", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(display_cells(c.text), c.cells) << c.name;
}

TEST(DisplayCells, CounterAddsCharacterByCharacter) {
    // What a text's characters add one by one: U+FE0F adds the second cell
    // of the emoji it makes, a joined part adds nothing.
    CellCounter counter;
    std::vector<uint64_t> seen;
    for (char32_t c : std::u32string(U"x❤\uFE0F\u200D🔥漢")) {
        counter.add(c);
        seen.push_back(counter.cells());
    }
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3, 3, 3, 5}));
}

}  // namespace
}  // namespace tsry
