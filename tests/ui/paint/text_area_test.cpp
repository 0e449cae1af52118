// label: frame
// The pane's text area: the text column, the scrollbar thumb, selection and
// caret over a line laid out in several segments, code bands and quote bars
// that end where the next line starts, and the IME composition box.
#include "ui/paint/text_area.h"

#include <gtest/gtest.h>

#include <string>

#include "frame_fixture.h"
#include "ui/editor/editor_navigation.h"
#include "ui/editor/glyph_bits.h"
#include "ui/paint/popups.h"

namespace tsry::frame_test {
namespace {

constexpr uint32_t kDarkBg = 0x211E1B;
constexpr uint32_t kDarkCode = 0x302B26;  // the dark palette's hover colour
constexpr uint32_t kDarkSelection = 0x554332;
constexpr uint32_t kAccent = 0xD9AA72;
constexpr uint32_t kDarkMuted = 0x92877B;

TEST(TextColumn, CentredUnderTheMaximumWidth) {
    struct Case {
        const char* what;
        float scale;
        std::optional<float> max_width;
        Rect pane;
        uint32_t top;
        Rect column;
    };
    const Case cases[] = {
        {"920 at scale 1.5", 1.5f, 920.0f, {0, 0, 2000, 1000}, 0, {310, 41, 1380, 918}},
        {"unset fills the pane",
         1.0f,
         std::nullopt,
         {100, 50, 800, 600},
         112,
         {127, 189, 746, 434}},
        {"wider than the pane", 1.0f, 920.0f, {10, 0, 500, 400}, 75, {37, 102, 446, 271}},
        {"odd margin floors", 1.0f, 101.0f, {0, 0, 200, 400}, 0, {49, 27, 101, 346}},
        {"a sliver keeps one pixel", 1.0f, 920.0f, {0, 0, 30, 20}, 0, {14, 27, 1, 1}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(text_column(k.scale, k.max_width, k.pane, k.top), k.column) << k.what;
}

TEST(ScrollThumb, SizeAndPlace) {
    const Rect track{0, 100, 700, 600};
    struct Case {
        const char* what;
        float scale;
        uint64_t chars, lines, start;
        ThumbPlace thumb;
    };
    const Case cases[] = {
        {"long note at the top", 1, 100000, 2000, 0, {100, 24}},
        {"in the middle", 1, 100000, 2000, 50000, {388, 24}},
        {"at the end", 1, 100000, 2000, 100000, {676, 24}},
        {"minimum scales", 2, 100000, 2000, 100000, {652, 48}},
        {"short note fills the track", 1, 100, 3, 0, {100, 600}},
        {"half the lines fit", 1, 10, 40, 5, {248, 303}},
        {"empty note", 1, 0, 1, 0, {100, 600}},
    };
    for (const Case& k : cases) {
        ThumbPlace t =
            scroll_thumb(track, k.scale, 18.0f * k.scale, track.w, k.chars, k.lines, k.start);
        EXPECT_EQ(t.y, k.thumb.y) << k.what;
        EXPECT_EQ(t.h, k.thumb.h) << k.what;
        EXPECT_LE(int64_t{t.y} + t.h, rect_bottom(track)) << k.what;
    }
}

class TextAreaTest : public FrameTest {
  protected:
    const EditorView& view() { return doc().view; }
    // The last segment of a source line ("plain text\n"…).
    const LayoutLine& segment_with(std::string_view source) {
        for (auto it = view().lines.rbegin(); it != view().lines.rend(); ++it)
            if (it->source == source) return *it;
        ADD_FAILURE() << "no segment " << source;
        return view().lines.front();
    }
    int64_t top_of(const LayoutLine& L) { return view().rect.y + int64_t(L.y); }
};

TEST_F(TextAreaTest, SelectionAndCaretAcrossSegmentsOfOneLine) {
    std::string line;
    while (line.size() < 700) line += "abc ";
    set_text(doc(), line);
    doc().buffer.anchor = 500;
    doc().buffer.cursor = 520;
    frame();
    const Rect X = view().rect;
    ASSERT_GE(view().lines.size(), 2u);
    EXPECT_EQ(view().lines[1].first_char, 512u);

    // The row-top pixel of each glyph's box: no ink reaches it.
    auto box_pixel = [&](uint64_t ch) -> std::optional<uint32_t> {
        for (const LayoutLine& L : view().lines)
            for (const LayoutRun& run : L.buffer.runs)
                for (const LayoutGlyph& g : run.glyphs)
                    if (L.first_char + L.line_starts[run.line] + g.start == ch)
                        return px(X.x + int64_t(g.x) + 1, top_of(L) + int64_t(run.top) + 1);
        return std::nullopt;
    };
    for (uint64_t ch : {500, 505, 511, 512, 515, 519})
        EXPECT_EQ(box_pixel(ch), kDarkSelection) << ch;
    for (uint64_t ch : {495, 499, 521, 530}) EXPECT_EQ(box_pixel(ch), kDarkBg) << ch;

    const LayoutLine& L = view().lines[1];
    auto caret = cursor_position(L.buffer, char_to_visual_position(L, 520));
    ASSERT_TRUE(caret);
    const int64_t cx = X.x + int64_t(caret->x);
    const int64_t cy = top_of(L) + int64_t(caret->top) + 1;
    EXPECT_EQ(px(cx, cy), kAccent);
    EXPECT_EQ(px(cx + 1, cy), kAccent);
    EXPECT_NE(px(cx + 2, cy), kAccent);
    EXPECT_NE(px(cx - 1, cy), kAccent);
}

// On a line that mixes directions the selection covers the glyphs of the
// selected characters wherever they are drawn: "c", the space and "ש" are
// two boxes, one each side of the rest of the Hebrew word.
TEST_F(TextAreaTest, SelectionOnAMixedLineCoversTheSelectedGlyphs) {
    set_text(doc(), "abc \u05E9\u05DC\u05D5\u05DD def\n");  // abc שלום def
    doc().buffer.anchor = 2;
    doc().buffer.cursor = 5;
    frame();
    const Rect X = view().rect;
    const LayoutLine& L = view().lines.at(0);
    const LayoutRun& run = L.buffer.runs.at(0);
    ASSERT_TRUE(run.bidi);
    auto box_pixel = [&](uint64_t ch) -> std::optional<uint32_t> {
        for (const LayoutGlyph& g : run.glyphs)
            if (source_char_at(L.styled, g.start) == ch)  // clear of the caret at an edge
                return px(X.x + int64_t(g.x + g.w / 2), top_of(L) + int64_t(run.top) + 1);
        return std::nullopt;
    };
    for (uint64_t ch : {2, 3, 4}) EXPECT_EQ(box_pixel(ch), kDarkSelection) << ch;
    for (uint64_t ch : {0, 1, 5, 6, 7, 8, 9}) EXPECT_EQ(box_pixel(ch), kDarkBg) << ch;
    // The selected "ש" is the word's rightmost letter; "ל" beside it is not
    // selected.
    float shin = 0, lamed = 0;
    for (const LayoutGlyph& g : run.glyphs) {
        if (g.start == 4) shin = g.x;
        if (g.start == 6) lamed = g.x;
    }
    EXPECT_GT(shin, lamed);
    // The caret after "ש" stands between it and "ל".
    auto caret = cursor_position(L.buffer, char_to_visual_position(L, 5));
    ASSERT_TRUE(caret);
    EXPECT_NEAR(caret->x, shin, 0.01f);
    EXPECT_EQ(px(X.x + int64_t(caret->x), top_of(L) + int64_t(caret->top) + 1), kAccent);
}

// The line through struck text and a link's underline are drawn over
// whatever fills the glyph's box: the plain background, the selection, the
// marker-shown line of the caret. The pixels of each line are counted over
// the glyphs of the word (the ink drawn after the line covers some of them).
TEST_F(TextAreaTest, StrikeAndLinkLinesShowOverTheSelection) {
    set_text(doc(), "~~strike~~ this [link](u)\n\nend");
    const uint64_t end = doc().buffer.text.len_chars();
    auto line_pixels = [&](uint32_t bit, float at, uint32_t colour, uint64_t from, uint64_t to) {
        const Rect X = view().rect;
        const LayoutLine& L = view().lines.at(0);
        int found = 0;
        for (const LayoutRun& run : L.buffer.runs)
            for (const LayoutGlyph& g : run.glyphs) {
                const uint64_t ch = L.first_char + source_char_at(L.styled, g.start);
                if (!(g.metadata & bit) || ch < from || ch >= to) continue;
                const int64_t y = top_of(L) + int64_t(run.top) + int64_t(at * run.height);
                for (int64_t x = X.x + int64_t(g.x); x < X.x + int64_t(g.x) + int64_t(g.w); ++x)
                    found += px(x, y) == colour;
            }
        return found;
    };
    struct Case {
        const char* what;
        uint64_t anchor, cursor;
    };
    const Case cases[] = {
        {"no selection", end, end},
        {"the struck word selected (markers shown)", 2, 8},
        {"all selected, the caret below", 0, end},
    };
    std::optional<int> plain_strike, plain_link;
    for (const Case& c : cases) {
        doc().buffer.anchor = c.anchor;
        doc().buffer.cursor = c.cursor;
        frame();
        const int strike = line_pixels(kGlyphStrike, 0.5f, kDarkMuted, 2, 8);
        const int link = line_pixels(kGlyphLink, 0.85f, kAccent, 0, end);
        EXPECT_GT(strike, 6) << c.what;
        EXPECT_GT(link, 6) << c.what;
        if (!plain_strike) {
            plain_strike = strike;
            plain_link = link;
        }
        // Shown markers move the glyphs by fractions of a pixel, and the
        // ink covers the line a little differently; a line painted under the
        // fill would leave none.
        EXPECT_GE(strike * 4, *plain_strike * 3) << c.what;
        EXPECT_GE(link * 4, *plain_link * 3) << c.what;
    }
}

// A code band or quote bar reaches exactly to the next line's top: the
// segments end with their line break, which lays each out one line taller
// than the distance to the next.
TEST_F(TextAreaTest, BandsEndWhereTheNextLineStarts) {
    set_text(doc(), "```\ncode\n```\nplain text\n> quoted\nafter quote\n");
    doc().buffer.cursor = doc().buffer.anchor = doc().buffer.text.len_chars();
    frame();
    const Rect X = view().rect;
    const int64_t right = X.x + X.w - 3;
    const LayoutLine& close = segment_with("```\n");
    const LayoutLine& plain = segment_with("plain text\n");
    ASSERT_TRUE(close.in_fence);
    EXPECT_EQ(px(right, top_of(close) + 2), kDarkCode);
    EXPECT_EQ(px(right, top_of(plain) - 1), kDarkCode);
    EXPECT_EQ(px(right, top_of(plain)), kDarkBg);
    EXPECT_EQ(px(right, top_of(plain) + 5), kDarkBg);

    const LayoutLine& quote = segment_with("> quoted\n");
    const LayoutLine& after = segment_with("after quote\n");
    ASSERT_TRUE(quote.styled.block_quote);
    EXPECT_EQ(px(X.x - 7, top_of(quote) + 2), kAccent);
    EXPECT_EQ(px(X.x - 7, top_of(after) - 1), kAccent);
    EXPECT_EQ(px(X.x - 7, top_of(after) + 2), kDarkBg);
}

// A theme change that reached no other code still gives the text the new
// palette's colours: segments shaped in the old one are shaped afresh.
TEST_F(TextAreaTest, SegmentsFollowTheThemeOfTheFrame) {
    set_text(doc(), "plain words\n");
    frame();
    auto uses = [&](uint32_t argb) {
        for (const TextAttrs& a : view().lines.at(0).buffer.attrs)
            if (a.color == argb) return true;
        return false;
    };
    EXPECT_TRUE(uses(0xFFE9E2D6));
    app().config.settings.theme = "light";
    frame();
    EXPECT_TRUE(uses(0xFF302B26));
    EXPECT_FALSE(uses(0xFFE9E2D6));
    EXPECT_TRUE(view().palette.is_light);
}

// A document shown in two panes of different widths is laid out once per
// pane: each pane shows its own wrapping, and only the pane with the find
// bar highlights the matches.
TEST_F(TextAreaTest, ADocumentInTwoPanesPaintsEachFromItsOwnLayout) {
    std::string text = "the find";
    for (int i = 0; i < 60; ++i) text += " word";
    set_text(doc(), text + "\n");
    app().tabs.split_tree = split_node(pane_node({DocumentId{1}}, PaneId{2}),
                                       pane_node({DocumentId{1}}, PaneId{4}), 0.35f, false);
    app().tabs.next_id = 5;
    app().tabs.active_pane = PaneId{2};
    Overlay find = fresh_overlay(ov::FindInFile{}, "find");
    find.items.push_back(OverlayEntry{"", "", act::SearchHit{"", "", 4, 8, 0}});
    app().modal.overlay = std::move(find);
    frame();

    const Palette pal = palette_for(app().config.settings);
    const uint32_t match = mix(pal.accent, pal.bg, 0.38f, 0.62f);
    struct Ink {
        int64_t lowest = -1;  // last row with anything but the background
        int matches = 0;      // pixels in the find-match colour
    };
    // The pane's inside, clear of the splitter and the scrollbar, below its
    // strips.
    auto ink = [&](PaneId pane) {
        const Rect r = pane_rect(pane);
        Ink k;
        for (int64_t y = r.y + 130; y < rect_bottom(r); ++y)
            for (int64_t x = r.x + 20; x < rect_right(r) - 20; ++x) {
                const uint32_t p = px(x, y);
                if (p == kDarkBg) continue;
                k.lowest = y;
                k.matches += p == match;
            }
        return k;
    };
    const Ink narrow = ink(PaneId{2}), wide = ink(PaneId{4});
    EXPECT_GT(narrow.matches, 0);
    EXPECT_EQ(wide.matches, 0);
    ASSERT_GT(wide.lowest, 0);
    EXPECT_GT(narrow.lowest, wide.lowest + 60) << "the narrow pane wraps onto more rows";
}

// The composition box takes the text's own size: at scale 2 a long
// composition reaches far past 300 pixels and is as tall as its font.
TEST_F(TextAreaTest, CompositionBoxFitsItsText) {
    app().screen.scale_override = 2.0f;
    set_text(doc(), "x");
    doc().buffer.cursor = doc().buffer.anchor = 1;
    frame();
    auto caret = active_caret(app().tabs);
    ASSERT_TRUE(caret);
    app().input.ime_preedit = "composition under way in the editor";
    frame();
    const int64_t x0 = int64_t(caret->x), y0 = int64_t(caret->y);
    int far = 0, low = 0;
    for (int64_t y = y0; y < y0 + 54; ++y)
        for (int64_t x = x0; x < 1280; ++x) {
            if (px(x, y) != kAccent) continue;
            far += x > x0 + 300;
            low += y >= y0 + 32;
        }
    EXPECT_GT(far, 0);
    EXPECT_GT(low, 0);
    ASSERT_TRUE(window().ime_position);
    EXPECT_EQ(window().ime_position->x, int32_t(std::round(caret->x)));
    EXPECT_EQ(window().ime_position->y, int32_t(std::round(caret->y)));

    struct Case {
        CaretSpot caret;
        float width, size;
        Rect box;
    };
    const Case cases[] = {
        {{100.7, 50.2}, 400.2f, 36, {100, 50, 403, 54}},
        {{1200, 780}, 400, 36, {878, 746, 402, 54}},
        {{10, 10}, 5000, 36, {0, 10, 1280, 54}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(preedit_box(k.caret, k.width, k.size, 1280, 800), k.box)
            << k.caret.x << "," << k.caret.y;
}

}  // namespace
}  // namespace tsry::frame_test
