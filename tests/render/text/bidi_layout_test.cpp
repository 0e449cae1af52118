// label: text
// Right-to-left and mixed lines: the order of words and letters on screen,
// shaping in each run's direction (Arabic joined, brackets mirrored), caret
// positions and hit tests over reordered runs, wrapping before reordering,
// isolated table cells, and the scan that keeps left-to-right text away
// from the algorithm.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "render/text/bidi_line.h"
#include "render/text/text_layout.h"
#include "support/fixed_fonts.h"

namespace tsry {
namespace {

constexpr float size = 16;
constexpr float lh = 24;

// A word of a line: its bytes and where its glyphs lie.
struct Word {
    std::string text;
    size_t start = 0, end = 0;  // bytes within the line
    float left = 1e9f, right = -1e9f;
};

// The space-separated words of a one-line layout, left to right on screen.
std::vector<Word> words_on_screen(const TextLayout& l, size_t run = 0) {
    const std::string_view line = text_line(l, l.runs[run].line);
    std::vector<Word> words;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        Word w;
        w.start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        w.end = i;
        w.text = std::string(line.substr(w.start, w.end - w.start));
        for (const LayoutGlyph& g : l.runs[run].glyphs)
            if (g.start >= w.start && g.start < w.end) {
                w.left = std::min(w.left, g.x);
                w.right = std::max(w.right, g.x + g.w);
            }
        if (w.left <= w.right) words.push_back(w);
    }
    std::sort(words.begin(), words.end(),
              [](const Word& a, const Word& b) { return a.left < b.left; });
    return words;
}

std::vector<std::string> texts(const std::vector<Word>& words) {
    std::vector<std::string> out;
    for (const Word& w : words) out.push_back(w.text);
    return out;
}

// Character starts of a line, in text order.
std::vector<size_t> char_starts(std::string_view line) {
    std::vector<size_t> out;
    for (size_t off = 0; off < line.size();) {
        out.push_back(off);
        utf8_decode_lossy(line, off);
    }
    return out;
}

class BidiLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TSRY_REQUIRE_TEST_FONTS();
        fs = fonts_for_tests::test_font_system();
    }

    TextLayout lay(std::string_view text, std::optional<float> width = std::nullopt) {
        TextLayout l = make_text_layout(size, lh);
        set_size(l, width, std::nullopt);
        set_text(l, text, {});
        shape_layout(fs, l);
        return l;
    }

    float caret_x(const TextLayout& l, size_t index, size_t line = 0) {
        auto p = cursor_position(l, {line, index});
        EXPECT_TRUE(p.has_value()) << index;
        return p ? p->x : -1;
    }

    FontSystem fs;
};

// Lines as the editor shows them (a heading's and a list item's markers as
// on the caret's line): their words from left to right, and whether each
// word's letters run from right to left.
TEST_F(BidiLayoutTest, MixedLinesPutWordsAndLettersInVisualOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> left_to_right;
        std::string directions;  // per word of left_to_right: 'r' right to left, 'l' not
    };
    const Case cases[] = {
        {"abc שלום עולם def", {"abc", "עולם", "שלום", "def"}, "lrrl"},
        {"שלום abc עולם", {"עולם", "abc", "שלום"}, "rlr"},
        {"مرحبا بالعالم 123", {"123", "بالعالم", "مرحبا"}, "lrr"},
        {"# שלום", {"שלום", "#"}, "rl"},
        {"- עולם 123", {"123", "עולם", "-"}, "lrl"},
        {"123 שלום", {"שלום", "123"}, "rl"},
        {"abc 123 שלום", {"abc", "123", "שלום"}, "llr"},
        {"שלום, עולם!", {"עולם!", "שלום,"}, "rr"},
        // The first strong character decides, past neutral brackets.
        {"(שלום) abc", {"abc", "(שלום)"}, "lr"},
        // An override turns Latin letters right to left.
        {"\u202Eabc\u202C def", {"\u202Eabc\u202C", "def"}, "rl"},
    };
    for (const Case& c : cases) {
        const TextLayout l = lay(c.text);
        ASSERT_EQ(l.runs.size(), 1u) << c.text;
        EXPECT_TRUE(l.runs[0].bidi) << c.text;
        const std::vector<Word> words = words_on_screen(l);
        EXPECT_EQ(texts(words), c.left_to_right) << c.text;
        ASSERT_EQ(words.size(), c.directions.size()) << c.text;
        for (size_t i = 0; i < words.size(); ++i) {
            // The word's glyphs from left to right: their first bytes fall
            // for a right-to-left word and rise for any other.
            std::vector<uint32_t> starts;
            for (const LayoutGlyph& g : l.runs[0].glyphs)
                if (g.start >= words[i].start && g.start < words[i].end && g.w > 0)
                    starts.push_back(g.start);
            std::vector<uint32_t> want = starts;
            std::sort(want.begin(), want.end());
            if (c.directions[i] == 'r') std::reverse(want.begin(), want.end());
            EXPECT_EQ(starts, want) << c.text << " word " << words[i].text;
        }
        // Words do not overlap; glyphs sit side by side from the left edge.
        for (size_t i = 1; i < words.size(); ++i)
            EXPECT_LE(words[i - 1].right, words[i].left + 0.01f) << c.text;
        float x = 0;
        for (const LayoutGlyph& g : l.runs[0].glyphs) {
            EXPECT_NEAR(g.x, x, 0.01f) << c.text;
            x += g.w;
        }
        EXPECT_NEAR(l.runs[0].width, x, 0.01f) << c.text;
    }
}

// Caret positions and clicks over the same kind of lines: every index has
// its own place, a click at that place gives the index back, and a click on
// either half of a glyph puts the caret on that glyph's nearer edge.
TEST_F(BidiLayoutTest, CaretsAndClicksFollowTheVisualRuns) {
    for (const char* text : {"abc שלום def", "שלום abc עולם", "مرحبا بالعالم 123", "# שלום",
                             "- עולם 123", "abc 123 שלום", "שלום, עולם!"}) {
        const TextLayout l = lay(text);
        ASSERT_EQ(l.runs.size(), 1u) << text;
        const LayoutRun& run = l.runs[0];
        std::vector<size_t> indices = char_starts(text);
        indices.push_back(std::string_view(text).size());
        std::vector<float> xs;
        for (const size_t i : indices) {
            const float x = caret_x(l, i);
            EXPECT_GE(x, -0.01f) << text << " at " << i;
            EXPECT_LE(x, run.width + 0.01f) << text << " at " << i;
            for (size_t k = 0; k < xs.size(); ++k)
                EXPECT_GT(std::fabs(xs[k] - x), 0.5f)
                    << text << ": " << indices[k] << " and " << i << " share a place";
            xs.push_back(x);
            auto hit = hit_test(l, x, lh / 2);
            ASSERT_TRUE(hit) << text;
            EXPECT_EQ(hit->index, i) << text << " clicked at the caret of " << i;
        }
        for (const LayoutGlyph& g : run.glyphs) {
            if (g.w <= 0) continue;
            for (const float part : {0.25f, 0.75f}) {
                auto hit = hit_test(l, g.x + part * g.w, lh / 2);
                ASSERT_TRUE(hit) << text;
                const float edge = part < 0.5f ? g.x : g.x + g.w;
                EXPECT_NEAR(caret_x(l, hit->index), edge, 0.01f)
                    << text << ": glyph of byte " << g.start << " at " << part;
            }
        }
    }
    // The paragraph's start edge is on the right of a right-to-left line,
    // its end on the left; inside a right-to-left word the caret moves left
    // as the index moves on.
    const TextLayout rtl = lay("שלום עולם");
    EXPECT_NEAR(caret_x(rtl, 0), rtl.runs[0].width, 0.01f);
    EXPECT_NEAR(caret_x(rtl, std::string_view("שלום עולם").size()), 0, 0.01f);
    const TextLayout mixed = lay("abc שלום def");
    for (size_t i = 6; i <= 8; i += 2) EXPECT_LT(caret_x(mixed, i + 2), caret_x(mixed, i)) << i;
}

TEST_F(BidiLayoutTest, ArabicIsJoinedAndBracketsAreMirrored) {
    // Beh alone, and four behs joined: initial, medial, medial, final forms,
    // the initial one rightmost.
    const TextLayout alone = lay("ب");
    const TextLayout word = lay("بببب");
    ASSERT_EQ(word.runs[0].glyphs.size(), 4u);
    const uint32_t isolated = alone.runs[0].glyphs[0].glyph_id;
    const auto& g = word.runs[0].glyphs;
    EXPECT_EQ(g.back().start, 0u);
    EXPECT_EQ(g.front().start, 6u);
    for (const LayoutGlyph& x : g) EXPECT_NE(x.glyph_id, isolated) << x.start;
    EXPECT_NE(g.back().glyph_id, g.front().glyph_id);
    EXPECT_EQ(g[1].glyph_id, g[2].glyph_id);

    // In a right-to-left paragraph "(" is drawn as ")" on the right and the
    // closing one as "(" on the left, so the pair still encloses the word.
    const uint32_t open = lay("(").runs[0].glyphs[0].glyph_id;
    const uint32_t close = lay(")").runs[0].glyphs[0].glyph_id;
    const TextLayout quoted = lay("(שלום)");
    const auto& q = quoted.runs[0].glyphs;
    EXPECT_EQ(q.front().start, 9u);  // the closing bracket is leftmost
    EXPECT_EQ(q.front().glyph_id, open);
    EXPECT_EQ(q.back().start, 0u);
    EXPECT_EQ(q.back().glyph_id, close);
}

// Breaks are chosen in text order; then each visual line is reordered on its
// own, its trailing space going to the paragraph's end (the left), where it
// hangs past the edge as a left-to-right line's hangs past the width.
TEST_F(BidiLayoutTest, WrappedRightToLeftLinesReorderEachVisualLine) {
    const std::string text = "אחת שתיים שלוש ארבע חמש";
    const float width = layout_width(lay("אחת שתיים ")) + 1;
    const TextLayout l = lay(text, width);
    ASSERT_GE(l.runs.size(), 2u);
    uint32_t expect_start = 0;
    for (size_t r = 0; r < l.runs.size(); ++r) {
        const LayoutRun& run = l.runs[r];
        EXPECT_EQ(run.start, expect_start);
        expect_start = run.end;
        EXPECT_TRUE(run.bidi);
        EXPECT_TRUE(run.rtl);
        const std::vector<Word> words = words_on_screen(l, r);
        ASSERT_FALSE(words.empty());
        // Text order runs from the right.
        for (size_t i = 1; i < words.size(); ++i) EXPECT_GT(words[i - 1].start, words[i].start);
        ASSERT_FALSE(run.glyphs.empty());
        if (r + 1 < l.runs.size()) {
            const LayoutGlyph& space = run.glyphs.front();
            EXPECT_EQ(space.start, run.end - 1) << "trailing space leftmost";
            EXPECT_FALSE(space.visible);
            EXPECT_NEAR(space.x, -space.w, 0.01f) << "hanging left of the edge";
            EXPECT_NEAR(run.glyphs[1].x, 0, 0.01f);
        } else {
            EXPECT_EQ(run.glyphs.front().x, 0);
        }
        const LayoutGlyph& last = run.glyphs.back();
        EXPECT_LE(last.x + last.w, width + 0.01f) << "the words fit the width";
    }
    EXPECT_EQ(expect_start, text.size());
    // The first byte of the second visual line has its caret on that line,
    // at its right edge; a click right of the first line is its start.
    auto p = cursor_position(l, {0, l.runs[1].start});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->run, 1u);
    EXPECT_NEAR(p->x, l.runs[1].glyphs.back().x + l.runs[1].glyphs.back().w, 0.01f);
    EXPECT_EQ(hit_test(l, width + 50, lh / 2)->index, 0u);
    // Left of the first line: before its trailing space, still on that line.
    EXPECT_EQ(hit_test(l, -5, lh / 2)->index, l.runs[0].end - 1);
}

// Table rows: the borders are separators, each cell an isolate of its own
// direction, so cells stay in their columns whatever they hold.
TEST_F(BidiLayoutTest, SeparatorsKeepCellsInPlace) {
    TextAttrs border;
    border.separator = true;
    const TextAttrs cell;
    const std::string hebrew = " שלום עולם  ";
    const std::string latin = " abc ";
    TextLayout l = make_text_layout(size, lh);
    set_rich_text(l, {{" ", border}, {hebrew, cell}, {" ", border}, {latin, cell}, {" ", border}},
                  {});
    shape_layout(fs, l);
    ASSERT_EQ(l.runs.size(), 1u);
    const LayoutRun& run = l.runs[0];
    EXPECT_TRUE(run.bidi);
    EXPECT_FALSE(run.rtl) << "the row itself is left to right";
    // Each border stands where the widths before it in text order end.
    const size_t borders[] = {0, 1 + hebrew.size(), 2 + hebrew.size() + latin.size()};
    for (const size_t b : borders) {
        float before = 0;
        const LayoutGlyph* border_glyph = nullptr;
        for (const LayoutGlyph& g : run.glyphs) {
            if (g.start < b) before += g.w;
            if (g.start == b) border_glyph = &g;
        }
        ASSERT_TRUE(border_glyph) << b;
        EXPECT_NEAR(border_glyph->x, before, 0.01f) << b;
    }
    // The Hebrew cell reads from the right: its second word is left of its
    // first, and its padding spaces lie left of both.
    const std::vector<Word> words = words_on_screen(l);
    ASSERT_EQ(texts(words), (std::vector<std::string>{"עולם", "שלום", "abc"}));
    // Hebrew in the row's last cell: its padding lies left of its word too,
    // whitespace at the end of the line though it is.
    TextLayout last = make_text_layout(size, lh);
    set_rich_text(last,
                  {{" ", border}, {latin, cell}, {" ", border}, {" שלום    ", cell}, {" ", border}},
                  {});
    shape_layout(fs, last);
    const std::vector<Word> last_words = words_on_screen(last);
    ASSERT_EQ(texts(last_words), (std::vector<std::string>{"abc", "שלום"}));
    const size_t pad_start = 1 + latin.size() + 1 + std::string_view(" שלום").size();
    for (const LayoutGlyph& g : last.runs[0].glyphs)
        if (g.start >= pad_start && g.start < pad_start + 4) {
            EXPECT_LT(g.x, last_words[1].left) << g.start;
        }
    float cell_left = 1e9f;
    for (const LayoutGlyph& g : run.glyphs)
        if (g.start > hebrew.size() - 1 && g.start < 1 + hebrew.size())
            cell_left = std::min(cell_left, g.x);
    EXPECT_LT(cell_left, words[0].left);
}

// Lines made of random pieces (both scripts, digits, brackets, tabs, marks,
// overrides and isolates left open or closed, CR, bad bytes), wrapped
// narrow: the layout's promises hold on every one.
TEST_F(BidiLayoutTest, RandomMixedLinesKeepTheLayoutsPromises) {
    const char* pieces[] = {"שלום",   "עולם",   "مرحبا",  "لا",     "abc",    "de",
                            "123",    "٤٥",     " ",      "  ",     "\t",     "(",
                            ")",      "[",      "!",      ",",      "\u05B8", "\u064E",
                            "\u202E", "\u202B", "\u202C", "\u2067", "\u2068", "\u2069",
                            "\u200F", "\r",     "\xFF",   "\xD7",   "😀"};
    uint32_t k = 12345;
    auto next = [&] { return (k = k * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int n = 1 + static_cast<int>(next() % 14);
        for (int i = 0; i < n; ++i) text += pieces[next() % std::size(pieces)];
        const TextLayout l = lay(text, 20.0f + static_cast<float>(next() % 120));
        ASSERT_FALSE(l.runs.empty()) << text;
        uint32_t expect_start = 0;
        float top = 0;
        for (const LayoutRun& run : l.runs) {
            EXPECT_EQ(run.start, expect_start) << text;
            expect_start = run.end;
            EXPECT_FLOAT_EQ(run.top, top) << text;
            EXPECT_FLOAT_EQ(run.height, lh) << text;
            EXPECT_GT(run.baseline, run.top) << text;
            EXPECT_LT(run.baseline, run.top + run.height) << text;
            top += run.height;
            // Glyphs side by side from the left edge, or from left of it
            // when a wrapped right-to-left line's spaces hang there.
            float x = run.glyphs.empty() ? 0 : run.glyphs.front().x;
            const float left = x;
            EXPECT_LE(left, 0) << text;
            if (!(run.bidi && run.rtl && run.end < text.size())) {
                EXPECT_EQ(left, 0) << text;
            }
            for (const LayoutGlyph& g : run.glyphs) {
                EXPECT_NEAR(g.x, x, 0.01f) << text;
                x += g.w;
                EXPECT_GE(g.start, run.start) << text;
                EXPECT_LE(g.end, run.end) << text;
                EXPECT_LT(g.start, g.end) << text;
            }
            EXPECT_NEAR(x - left, run.width, 0.01f) << text;
            for (float hx = -10; hx < run.width + 10; hx += 3) {
                auto hit = hit_test(l, hx, run.top + 1);
                ASSERT_TRUE(hit) << text;
                EXPECT_GE(hit->index, run.start) << text;
                EXPECT_LE(hit->index, run.end) << text;
                auto back = cursor_position(l, *hit);
                ASSERT_TRUE(back) << text;
            }
        }
        EXPECT_EQ(expect_start, text.size()) << text;
        for (size_t at = 0; at <= text.size(); ++at) {
            auto p = cursor_position(l, {0, at});
            ASSERT_TRUE(p) << text << " at " << at;
            const LayoutRun& run = l.runs[p->run];
            const float left = run.glyphs.empty() ? 0 : run.glyphs.front().x;
            EXPECT_GE(p->x, left - 0.01f) << text;
            EXPECT_LE(p->x, left + run.width + 0.01f) << text;
        }
    }
}

TEST(BidiScan, FindsEveryRightToLeftAndFormattingCharacter) {
    size_t found = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string s = "ab";
        utf8_append(s, c);
        s += "cd";
        const UCharDirection d = u_charDirection(static_cast<UChar32>(c));
        const bool needs = d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC ||
                           d == U_ARABIC_NUMBER || d == U_LEFT_TO_RIGHT_EMBEDDING ||
                           d == U_RIGHT_TO_LEFT_EMBEDDING || d == U_LEFT_TO_RIGHT_OVERRIDE ||
                           d == U_RIGHT_TO_LEFT_OVERRIDE || d == U_POP_DIRECTIONAL_FORMAT ||
                           d == U_LEFT_TO_RIGHT_ISOLATE || d == U_RIGHT_TO_LEFT_ISOLATE ||
                           d == U_FIRST_STRONG_ISOLATE || d == U_POP_DIRECTIONAL_ISOLATE;
        if (needs) {
            ++found;
            EXPECT_TRUE(may_need_bidi(s)) << "U+" << std::hex << static_cast<uint32_t>(c);
        }
        // Nothing before Hebrew sends a line to the algorithm.
        if (c < 0x590) {
            EXPECT_FALSE(may_need_bidi(s)) << "U+" << std::hex << static_cast<uint32_t>(c);
        }
    }
    EXPECT_GT(found, 1000u);
    for (const char* ltr : {"", "plain ASCII text", "café naïve", "Ωμέγα Кириллица", "中文 日本語",
                            "😀 👍🏽", "हिन्दी ไทย", "\u200E"})
        EXPECT_FALSE(may_need_bidi(ltr)) << ltr;
}

TEST_F(BidiLayoutTest, LeftToRightLinesSkipTheAlgorithm) {
    for (const char* ltr : {"abc def", "café 中文 😀", "Ωμέγα", ""})
        for (const LayoutRun& run : lay(ltr).runs) EXPECT_FALSE(run.bidi) << ltr;
    // Each text line decides for itself.
    const TextLayout two = lay("abc\nשלום");
    ASSERT_EQ(two.runs.size(), 2u);
    EXPECT_FALSE(two.runs[0].bidi);
    EXPECT_TRUE(two.runs[1].bidi);
    // A lone Hebrew lead byte, a cut sequence and bad bytes inside a
    // right-to-left line still lay out, with a caret for every byte.
    for (const std::string& bad : {std::string("\xD7"),
                                   std::string("ש\xFF"
                                               "a\xD7"),
                                   std::string("abc \xD7\x90\xD7 d")}) {
        const TextLayout l = lay(bad);
        ASSERT_EQ(l.runs.size(), 1u);
        for (size_t at = 0; at <= bad.size(); ++at)
            EXPECT_TRUE(cursor_position(l, {0, at}).has_value()) << at;
        auto hit = hit_test(l, layout_width(l) / 2, lh / 2);
        ASSERT_TRUE(hit);
        EXPECT_LE(hit->index, bad.size());
    }
}

}  // namespace
}  // namespace tsry
