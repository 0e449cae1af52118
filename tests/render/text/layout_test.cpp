// label: text
// Layout rules of the text engine: text lines, invisible characters, tabs,
// clusters, fallback, wrapping, caret positions and hit testing.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "render/text/text_layout.h"
#include "support/fixed_fonts.h"

namespace tsry {
namespace {

constexpr float size = 16;
constexpr float lh = 24;

class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TSRY_REQUIRE_TEST_FONTS();
        fs = fonts_for_tests::test_font_system();
    }

    TextLayout lay(std::string_view text, std::optional<float> width = std::nullopt,
                   Wrap wrap = Wrap::Word, TextAttrs attrs = {}) {
        TextLayout l = make_text_layout(size, lh);
        set_size(l, width, std::nullopt);
        set_wrap(l, wrap);
        set_text(l, text, attrs);
        shape_layout(fs, l);
        return l;
    }

    float width_of(std::string_view text, TextAttrs attrs = {}) {
        return layout_width(lay(text, std::nullopt, Wrap::None, attrs));
    }

    float caret_x(const TextLayout& l, size_t line, size_t index) {
        auto p = cursor_position(l, {line, index});
        EXPECT_TRUE(p.has_value()) << "line " << line << " index " << index;
        return p ? p->x : -1;
    }

    FontSystem fs;
};

TEST_F(LayoutTest, LinesSplitAtLfOnlyAndEveryLineIsLaidOut) {
    struct Case {
        const char* text;
        size_t lines;
    } cases[] = {{"", 1},     {"abc", 1},  {"abc\n", 2}, {"a\r\nb", 2},
                 {"a\rb", 1}, {"\n\n", 3}, {"a\n\nb", 3}};
    for (const auto& c : cases) {
        TextLayout l = lay(c.text);
        ASSERT_EQ(l.runs.size(), c.lines) << c.text;
        float top = 0;
        for (size_t i = 0; i < l.runs.size(); ++i) {
            EXPECT_EQ(l.runs[i].line, i) << c.text;
            EXPECT_FLOAT_EQ(l.runs[i].top, top) << c.text;
            EXPECT_FLOAT_EQ(l.runs[i].height, lh) << c.text;
            top += l.runs[i].height;
        }
    }
    // The CR of CR LF stays in its line, invisible and without width.
    TextLayout crlf = lay("ab\r\ncd");
    EXPECT_EQ(text_line(crlf, 0), "ab\r");
    EXPECT_EQ(text_line(crlf, 1), "cd");
    EXPECT_FLOAT_EQ(crlf.runs[0].width, width_of("ab"));
    EXPECT_FLOAT_EQ(caret_x(crlf, 0, 3), caret_x(crlf, 0, 2));
}

TEST_F(LayoutTest, ControlAndSeparatorCharactersAreZeroWidthAndInvisible) {
    const float ab = width_of("ab");
    for (const char* mid : {"\x01", "\r", "\x1b", "\x7f", "\u0085", "\u2028", "\u2029"}) {
        const std::string text = std::string("a") + mid + "b";
        TextLayout l = lay(text);
        ASSERT_EQ(l.runs.size(), 1u) << text;
        EXPECT_FLOAT_EQ(l.runs[0].width, ab) << text;
        ASSERT_EQ(l.runs[0].glyphs.size(), 3u) << text;
        const LayoutGlyph& g = l.runs[0].glyphs[1];
        EXPECT_FALSE(g.visible) << text;
        EXPECT_EQ(g.w, 0) << text;
        EXPECT_EQ(g.start, 1u);
        EXPECT_EQ(g.end, 1 + std::string_view(mid).size());
    }
}

TEST_F(LayoutTest, TabIsFourSpacesAndSpacesHaveGlyphs) {
    EXPECT_NEAR(width_of("a\tb"), width_of("a    b"), 0.01);
    TextLayout l = lay("a b");
    ASSERT_EQ(l.runs[0].glyphs.size(), 3u);
    EXPECT_FALSE(l.runs[0].glyphs[1].visible);
    EXPECT_GT(l.runs[0].glyphs[1].w, 0);
}

TEST_F(LayoutTest, LigatureIsOneClusterWithCaretStopsInside) {
    TextLayout l = lay("ffi");
    const auto& g = l.runs[0].glyphs;
    ASSERT_EQ(g.size(), 1u) << "Noto Sans forms an ffi ligature";
    EXPECT_EQ(g[0].start, 0u);
    EXPECT_EQ(g[0].end, 3u);
    const float w = g[0].w;
    EXPECT_NEAR(caret_x(l, 0, 1), w / 3, 0.01);
    EXPECT_NEAR(caret_x(l, 0, 2), 2 * w / 3, 0.01);
    EXPECT_NEAR(caret_x(l, 0, 3), w, 0.01);
    EXPECT_EQ(hit_test(l, w * 0.4f, 5)->index, 1u);
    EXPECT_EQ(hit_test(l, w * 0.9f, 5)->index, 3u);
}

TEST_F(LayoutTest, CombiningMarkStaysInItsBaseCluster) {
    TextLayout l = lay("e\u0301x");  // é decomposed, then x
    const auto& g = l.runs[0].glyphs;
    ASSERT_GE(g.size(), 2u);
    EXPECT_EQ(g[0].start, 0u);
    EXPECT_EQ(g[0].end, 3u);
    EXPECT_EQ(g.back().start, 3u);
    EXPECT_EQ(g[0].face, g[1].face);
    // The caret never stands between a letter and its mark.
    EXPECT_FLOAT_EQ(caret_x(l, 0, 1), 0);
    for (float x = 0; x < g.back().x; x += 0.5f) {
        const size_t i = hit_test(l, x, 1)->index;
        EXPECT_TRUE(i == 0 || i == 3) << x;
    }
}

// The layout takes General Punctuation to the currency signs and the
// letterlike symbols to the miscellaneous arrows as free of marks without
// asking ICU; ICU's data agrees.
TEST(LayoutRules, SymbolBlocksTakenAsMarkFreeHaveNoMarks) {
    for (char32_t c = 0x2000; c < 0x2C00; ++c) {
        if (c >= 0x20D0 && c < 0x2100) continue;
        const int8_t type = u_charType(static_cast<UChar32>(c));
        EXPECT_FALSE(type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
                     type == U_COMBINING_SPACING_MARK)
            << "U+" << std::hex << static_cast<uint32_t>(c);
    }
}

TEST_F(LayoutTest, MissingCharactersComeFromAFallbackFace) {
    const int noto = resolve_face(fs, "Segoe UI", 400, false);
    const int dejavu = 3;
    ASSERT_EQ(noto, 0);
    for (const char* sym : {"☐", "☑", "▾", "▸", "●", "✓", "│", "←", "−", "😀"}) {
        TextLayout l = lay(std::string("a") + sym + "b");
        const auto& g = l.runs[0].glyphs;
        ASSERT_EQ(g.size(), 3u) << sym;
        EXPECT_EQ(g[0].face, noto) << sym;
        EXPECT_EQ(g[1].face, dejavu) << sym;
        EXPECT_NE(g[1].glyph_id, 0u) << sym;
        EXPECT_EQ(g[2].face, noto) << sym;
    }
    // Characters the interface face has are not taken elsewhere.
    for (const char* sym : {"…", "·", "×", "•"}) {
        TextLayout l = lay(sym);
        EXPECT_EQ(l.runs[0].glyphs[0].face, noto) << sym;
        EXPECT_NE(l.runs[0].glyphs[0].glyph_id, 0u) << sym;
    }
}

TEST_F(LayoutTest, FamilyWeightAndSlantResolve) {
    struct Case {
        const char* family;
        uint16_t weight;
        bool italic;
        int face;
    } cases[] = {
        {"Segoe UI", 400, false, 0},    {"Segoe UI", 700, false, 1},
        {"segoe ui", 400, true, 2},     {"Noto Sans", 700, false, 1},
        {"Consolas", 400, false, 4},    {"monospace", 700, false, 4},
        {"DejaVu Sans", 400, false, 3}, {"No Such Font", 400, false, 0},
        {"sans-serif", 400, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_face(fs, c.family, c.weight, c.italic), c.face)
            << c.family << " " << c.weight;
}

TEST_F(LayoutTest, WrapsAtWordsAndBreaksWordsThatDoNotFit) {
    const float hello = width_of("hello ");
    TextLayout l = lay("hello world", std::max(hello, width_of("world")) + 1);
    ASSERT_EQ(l.runs.size(), 2u);
    EXPECT_EQ(l.runs[0].start, 0u);
    EXPECT_EQ(l.runs[0].end, 6u);
    EXPECT_EQ(l.runs[1].start, 6u);
    EXPECT_EQ(l.runs[1].end, 11u);
    EXPECT_FLOAT_EQ(l.runs[0].width, hello);  // the trailing space counts
    EXPECT_FLOAT_EQ(l.runs[1].top, lh);
    EXPECT_EQ(l.runs[1].glyphs[0].x, 0);
    // The byte that starts the second visual line is placed at its start.
    auto p = cursor_position(l, {0, 6});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->run, 1u);
    EXPECT_EQ(p->x, 0);
    EXPECT_FLOAT_EQ(caret_x(l, 0, 11), l.runs[1].width);

    // Trailing spaces hang past the width instead of starting a line.
    TextLayout spaces = lay("hello      hello", width_of("hello") + 1);
    ASSERT_EQ(spaces.runs.size(), 2u);
    EXPECT_EQ(spaces.runs[1].start, 11u);

    // A word longer than the width is cut between characters; every run but
    // possibly the single-character ones fits.
    const float w = width_of("abcd") + 0.5f;
    TextLayout word = lay("go abcdefghijklmnop", w);
    ASSERT_GE(word.runs.size(), 4u);
    EXPECT_EQ(word.runs[0].end, 3u);  // "go " first, the long word moves down
    uint32_t expect_start = 0;
    for (const auto& r : word.runs) {
        EXPECT_EQ(r.start, expect_start);
        EXPECT_LE(r.width, w + 0.01);
        EXPECT_FALSE(r.glyphs.empty());
        expect_start = r.end;
    }
    EXPECT_EQ(expect_start, 19u);

    // A width too narrow for one character still places one per run.
    TextLayout narrow = lay("abc", 1);
    EXPECT_EQ(narrow.runs.size(), 3u);
    // No wrapping: one run however narrow.
    EXPECT_EQ(lay("hello world", 10, Wrap::None).runs.size(), 1u);
    // A text that fits exactly is not wrapped.
    EXPECT_EQ(lay("hello world", width_of("hello world")).runs.size(), 1u);
}

TEST_F(LayoutTest, CaretPositionsAtLineEndsAndOutOfRange) {
    TextLayout l = lay("ab\ncde\n");
    EXPECT_EQ(caret_x(l, 0, 0), 0);
    EXPECT_FLOAT_EQ(caret_x(l, 0, 2), l.runs[0].width);
    EXPECT_FLOAT_EQ(caret_x(l, 1, 3), l.runs[1].width);
    EXPECT_EQ(caret_x(l, 2, 0), 0);
    EXPECT_FLOAT_EQ(cursor_position(l, {2, 0})->top, 2 * lh);
    EXPECT_FALSE(cursor_position(l, {0, 3}));
    EXPECT_FALSE(cursor_position(l, {3, 0}));
    // Caret x grows with the index along a line.
    float last = -1;
    for (size_t i = 0; i <= 3; ++i) {
        const float x = caret_x(l, 1, i);
        EXPECT_GT(x, last);
        last = x;
    }
}

TEST_F(LayoutTest, HitTestAboveInsideAndBelow) {
    TextLayout l = lay("abc\nhello world", std::max(width_of("hello "), width_of("world")) + 1);
    ASSERT_EQ(l.runs.size(), 3u);
    const float a_w = l.runs[0].glyphs[0].w;
    struct Case {
        float x, y;
        TextCursor want;
    } cases[] = {
        {-5, -50, {0, 0}},        // above and left: first run start
        {500, -50, {0, 3}},       // above and right: first run end
        {a_w * 0.4f, 5, {0, 0}},  // left half of 'a'
        {a_w * 0.6f, 5, {0, 1}},  // right half of 'a'
        {500, lh + 2, {1, 5}},    // right of a wrapped run: before its trailing space
        {0, 2 * lh + 1, {1, 6}},  // start of the second visual line
        {500, 10 * lh, {1, 11}},  // below everything: end of the last run
        {-3, 10 * lh, {1, 6}},    // below and left: start of the last run
    };
    for (const auto& c : cases) {
        auto hit = hit_test(l, c.x, c.y);
        ASSERT_TRUE(hit);
        EXPECT_EQ(*hit, c.want) << c.x << "," << c.y;
    }
    TextLayout empty = make_text_layout(size, lh);
    EXPECT_FALSE(hit_test(empty, 0, 0));  // not shaped: no runs
}

TEST_F(LayoutTest, RichPiecesCarrySizeLineHeightColourAndMetadata) {
    TextLayout l = make_text_layout(size, lh);
    TextAttrs big;
    big.font_size = 32;
    big.line_height = 40;
    big.metadata = 5;
    big.weight = 700;
    TextAttrs red;
    red.color = 0xFFFF0000;
    red.metadata = 2;
    set_rich_text(l, {{"Big", big}, {" red", red}, {"\nplain", {}}}, {});
    shape_layout(fs, l);
    ASSERT_EQ(l.runs.size(), 2u);
    EXPECT_FLOAT_EQ(l.runs[0].height, 40);
    EXPECT_FLOAT_EQ(l.runs[1].top, 40);
    EXPECT_FLOAT_EQ(l.runs[1].height, lh);
    const auto& g = l.runs[0].glyphs;
    EXPECT_EQ(g[0].metadata, 5u);
    EXPECT_EQ(g[0].font_size, 32);
    EXPECT_EQ(g[0].face, 1);  // bold
    EXPECT_FALSE(g[0].color);
    EXPECT_EQ(g.back().metadata, 2u);
    EXPECT_EQ(g.back().color, 0xFFFF0000u);
    EXPECT_EQ(l.runs[1].glyphs[0].metadata, 0u);
    // Both pieces share one baseline, inside the run.
    EXPECT_GT(l.runs[0].baseline, 0);
    EXPECT_LT(l.runs[0].baseline, 40);

    // An empty line takes the line height of the piece at its position.
    TextLayout tall = make_text_layout(size, lh);
    set_rich_text(tall, {{"x\n", {}}, {"\ny", big}}, {});
    shape_layout(fs, tall);
    ASSERT_EQ(tall.runs.size(), 3u);
    EXPECT_FLOAT_EQ(tall.runs[1].height, 40);
}

TEST(LayoutWithoutFonts, LinesAreStillLaidOutButDrawNothing) {
    FontSystem none = make_font_system("en-US", FontDatabase{});
    TextLayout l = make_text_layout(size, lh);
    set_text(l, "abc\ndef", {});
    shape_layout(none, l);
    ASSERT_EQ(l.runs.size(), 2u);
    EXPECT_TRUE(l.runs[0].glyphs.empty());
    EXPECT_FLOAT_EQ(l.runs[1].top, lh);
    ASSERT_TRUE(cursor_position(l, {1, 3}));
    EXPECT_EQ(hit_test(l, 5, lh + 1)->line, 1u);
}

TEST_F(LayoutTest, ChangingTheWidthRelaysOut) {
    TextLayout l = lay("hello world");
    EXPECT_EQ(l.runs.size(), 1u);
    set_size(l, std::max(width_of("hello "), width_of("world")) + 1, std::nullopt);
    shape_layout(fs, l);
    EXPECT_EQ(l.runs.size(), 2u);
}

// Bytes that are not UTF-8 (a file name from the disk, say) lay out as
// U+FFFD, one for each longest start of a sequence, exactly as the same text
// with the replacements written out; every byte offset has a caret position.
TEST_F(LayoutTest, InvalidUtf8LaysOutAsReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string same_as;           // the text it must lay out like
        std::vector<uint32_t> starts;  // the glyphs' first bytes
    };
    const std::string r = "\uFFFD";
    const Case cases[] = {
        {"invalid byte",
         "a\xFF"
         "b",
         "a" + r + "b",
         {0, 1, 2}},
        {"lone continuation", "\x80x", r + "x", {0, 1}},
        {"cut two-byte at the end", "ab\xC3", "ab" + r, {0, 1, 2}},
        {"cut three-byte inside",
         "a\xE2\x82"
         "b",
         "a" + r + "b",
         {0, 1, 3}},
        {"cut four-byte", "\xF0\x9F\x98", r, {0}},
        {"overlong", "\xC0\x80", r + r, {0, 1}},
        {"surrogate", "\xED\xA0\x80", r + r + r, {0, 1, 2}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r, {0, 1, 2, 3}},
        {"not a lead", "\xF5\x80", r + r, {0, 1}},
    };
    for (const Case& c : cases) {
        const TextLayout bad = lay(c.bytes);
        const TextLayout good = lay(c.same_as);
        ASSERT_EQ(bad.runs.size(), 1u) << c.name;
        const auto& got = bad.runs[0].glyphs;
        const auto& want = good.runs[0].glyphs;
        ASSERT_EQ(got.size(), want.size()) << c.name;
        std::vector<uint32_t> starts;
        for (size_t i = 0; i < got.size(); ++i) {
            starts.push_back(got[i].start);
            EXPECT_EQ(got[i].glyph_id, want[i].glyph_id) << c.name << " glyph " << i;
            EXPECT_EQ(got[i].face, want[i].face) << c.name << " glyph " << i;
            EXPECT_TRUE(got[i].visible) << c.name << " glyph " << i;
        }
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_EQ(got.back().end, c.bytes.size()) << c.name;
        EXPECT_FLOAT_EQ(layout_width(bad), layout_width(good)) << c.name;
        for (size_t at = 0; at <= c.bytes.size(); ++at)
            EXPECT_TRUE(cursor_position(bad, {0, at}).has_value()) << c.name << " at " << at;
        auto hit = hit_test(bad, layout_width(bad) / 2, lh / 2);
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_LE(hit->index, c.bytes.size()) << c.name;
    }
    // Wrapped, with bad bytes on every visual line.
    std::string long_bad;
    for (int i = 0; i < 40; ++i) long_bad += "w\xFF\xC3 ";
    const TextLayout wrapped = lay(long_bad, 120.0f);
    EXPECT_GT(wrapped.runs.size(), 1u);
}

}  // namespace
}  // namespace tsry
