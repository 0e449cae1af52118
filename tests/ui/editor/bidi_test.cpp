// label: editor_view
// Right-to-left and mixed lines in the editor view: words on screen in
// visual order with Markdown markers hidden or shown, document positions
// to caret places and clicks back, and table rows whose cells hold Hebrew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace tsry {
namespace {

using editor_test::Doc;
using editor_test::EditorTest;
using editor_test::make_doc;

using BidiViewTest = EditorTest;

// The space-separated words of a segment's first visual line, left to right.
std::vector<std::string> words_on_screen(const LayoutLine& seg) {
    const LayoutRun& run = seg.buffer.runs.front();
    const std::string_view line = text_line(seg.buffer, run.line);
    std::vector<std::pair<float, std::string>> words;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\n') {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\n') ++i;
        float left = 1e9f;
        for (const LayoutGlyph& g : run.glyphs)
            if (g.start >= start && g.start < i) left = std::min(left, g.x);
        words.emplace_back(left, std::string(line.substr(start, i - start)));
    }
    std::sort(words.begin(), words.end());
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.second);
    return out;
}

const LayoutLine* segment_starting(const EditorView& view, uint64_t first_char) {
    for (const LayoutLine& l : view.lines)
        if (l.first_char == first_char) return &l;
    return nullptr;
}

// Each line as the second line of a note: with the caret on the first line
// its markers are hidden, with the caret on it they are shown.
TEST_F(BidiViewTest, LinesShowTheirWordsInVisualOrderAndClicksFindTheirPositions) {
    struct Case {
        const char* line;
        bool caret_on_it;
        std::vector<std::string> left_to_right;
    };
    const Case cases[] = {
        {"# שלום עולם", false, {"עולם", "שלום"}},
        {"# שלום עולם", true, {"עולם", "שלום", "#"}},
        {"- עולם 123", false, {"123", "עולם", "-"}},
        {"abc שלום def", false, {"abc", "שלום", "def"}},
        {"مرحبا بالعالم 123", false, {"123", "بالعالم", "مرحبا"}},
        {"שלום abc עולם", false, {"עולם", "abc", "שלום"}},
        {"**שלום** abc", false, {"abc", "שלום"}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("x\n") + c.line + "\nend";
        Doc d = make_doc(text);
        view = EditorView{};
        set_caret(d, c.caret_on_it ? 3 : 0);
        lay(d);
        const LayoutLine* seg = segment_starting(view, 2);
        ASSERT_TRUE(seg) << c.line;
        EXPECT_EQ(words_on_screen(*seg), c.left_to_right) << c.line;

        // Every position of the line has a caret place inside the text
        // column; a click there gives a position with the same place, and
        // the very position wherever the position is shown.
        const uint64_t line_chars = d.buf.text.line_to_char(2) - 1 - 2;
        for (uint64_t p = 2; p <= 2 + line_chars; ++p) {
            auto caret = cursor_position(seg->buffer, char_to_visual_position(*seg, p));
            ASSERT_TRUE(caret) << c.line << " at " << p;
            EXPECT_GE(caret->x, 0) << c.line << " at " << p;
            EXPECT_LE(caret->x, layout_width(seg->buffer) + 0.01f) << c.line << " at " << p;
            const float x = static_cast<float>(rect.x) + caret->x;
            const float y = static_cast<float>(rect.y) + seg->y + caret->top + 0.25f * lh();
            auto hit = hit_test(view, x, y);
            ASSERT_TRUE(hit) << c.line << " at " << p;
            auto back = cursor_position(seg->buffer, char_to_visual_position(*seg, *hit));
            ASSERT_TRUE(back);
            EXPECT_NEAR(back->x, caret->x, 0.01f) << c.line << " at " << p << " hit " << *hit;
            // Positions around a hidden marker share one place.
            const TextCursor shown = char_to_visual_position(*seg, p);
            const bool shared = char_to_visual_position(*seg, p - 1) == shown ||
                                char_to_visual_position(*seg, p + 1) == shown;
            if (!shared) {
                EXPECT_EQ(*hit, p) << c.line;
            }
        }
    }
}

// A click on a letter of a right-to-left word lands next to that letter:
// its right half before it, its left half after it.
TEST_F(BidiViewTest, ClickOnAHebrewLetterLandsBesideIt) {
    Doc d = make_doc("abc שלום def");
    set_caret(d, 0);
    lay(d);
    const LayoutLine& seg = view.lines[0];
    const auto& glyphs = seg.buffer.runs[0].glyphs;
    // "ל" is the document's sixth character (bytes 6-8 of the display).
    auto lamed = std::find_if(glyphs.begin(), glyphs.end(),
                              [](const LayoutGlyph& g) { return g.start == 6; });
    ASSERT_NE(lamed, glyphs.end());
    ASSERT_TRUE(lamed->rtl);
    const float y = static_cast<float>(rect.y) + 0.5f * lh();
    const float left = static_cast<float>(rect.x) + lamed->x;
    EXPECT_EQ(hit_test(view, left + 0.8f * lamed->w, y), 5u);  // before ל
    EXPECT_EQ(hit_test(view, left + 0.2f * lamed->w, y), 6u);  // after ל
}

// A table whose cells hold Hebrew stays a left-to-right grid: each border
// stands where the cells before it in text order end, the first column on
// the left, and a Hebrew cell reads from the right inside its column.
TEST_F(BidiViewTest, TableRowsWithHebrewKeepTheirColumns) {
    Doc d = make_doc("x\n| שם | עיר |\n|---|---|\n| abc | תל אביב |\n| דנה | x |\n");
    set_caret(d, 0);
    lay(d);
    size_t rows = 0;
    for (const LayoutLine& seg : view.lines) {
        if (!seg.table_widths || seg.table_row == 1) continue;
        ++rows;
        const LayoutRun& run = seg.buffer.runs[0];
        for (const LayoutGlyph& border : run.glyphs) {
            if (!(border.metadata & 8)) continue;
            float before = 0;
            for (const LayoutGlyph& g : run.glyphs)
                if (g.start < border.start) before += g.w;
            EXPECT_NEAR(border.x, before, 0.01f) << seg.source << " border at " << border.start;
        }
    }
    EXPECT_EQ(rows, 3u) << "header and two body rows laid out as a grid";
    const LayoutLine* header = segment_starting(view, 2);
    ASSERT_TRUE(header);
    EXPECT_EQ(words_on_screen(*header), (std::vector<std::string>{"שם", "עיר"}));
    const LayoutLine* row = segment_starting(view, d.buf.text.line_to_char(3));
    ASSERT_TRUE(row);
    EXPECT_EQ(words_on_screen(*row), (std::vector<std::string>{"abc", "אביב", "תל"}));
}

}  // namespace
}  // namespace tsry
