// label: editor_view
// Layout of visible segments: cutting, heights and advances, fence and table
// contexts, reuse of recycled segments, the typewriter shift and span styles.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/styling/table_row.h"
#include "editor_fixture.h"

namespace tsry {
namespace {

using editor_test::Doc;
using editor_test::EditorTest;
using editor_test::make_doc;

using LayoutTest = EditorTest;

std::vector<size_t> source_lengths(const EditorView& v) {
    // Byte length of each laid-out segment's source, in view order, which shows where long lines
    // were cut.
    std::vector<size_t> out;
    for (const LayoutLine& l : v.lines) out.push_back(l.source.size());
    return out;
}

TEST_F(LayoutTest, EmptyDocumentIsOneEmptyLine) {
    // Even with no text the view holds one segment, empty, at y 0, and one line high in both
    // height and advance.
    Doc d = make_doc("");
    lay(d);
    EXPECT_TRUE(view.laid_out);
    EXPECT_EQ(view.rect, rect);
    ASSERT_EQ(view.lines.size(), 1u);
    const LayoutLine& l = view.lines[0];
    EXPECT_EQ(l.source, "");
    EXPECT_EQ(l.y, 0);
    EXPECT_FLOAT_EQ(l.height, lh());
    EXPECT_FLOAT_EQ(l.advance, lh());
}

// A note that begins with a byte-order mark (Notepad's "UTF-8 with BOM"):
// its first line is styled as the heading it is, the mark kept in the text
// but not shown; a mark later in the text is shown as the character it is.
TEST_F(LayoutTest, AByteOrderMarkAtTheStartIsPassedOverForStyling) {
    // Three lines: a mark then a heading, an empty line, and a mark then text that looks like a
    // heading; the mark counts as one character.
    Doc d = make_doc("\xEF\xBB\xBF# Title\n\n\xEF\xBB\xBF# not\n");
    for (bool caret_on_heading : {false, true}) {
        SCOPED_TRACE(caret_on_heading ? "markers shown" : "markers hidden");
        // Character 5 lies inside the first line, so its markers are shown; the end of the text
        // puts the caret on a later line, which hides them.
        set_caret(d, caret_on_heading ? 5 : d.buf.text.len_chars());
        lay(d);
        ASSERT_EQ(view.lines.size(), 3u);
        const StyledText& first = view.lines[0].styled;
        // With markers hidden the "# " goes from the display as well as the mark; with them shown
        // only the mark is left out.
        EXPECT_EQ(first.display, caret_on_heading ? "# Title\n" : "Title\n");
        const uint64_t title = first.display.find("Title");
        uint8_t level = 0;
        for (const StyleRun& r : first.runs)
            if (r.start <= title && title < r.end) level = r.style.heading_level;
        EXPECT_EQ(level, 1);
        EXPECT_EQ(first.start_char, 0u);
        // The first line spans 9 characters: the mark (1), "# Title" (7) and the line break (1).
        EXPECT_EQ(first.end_char, 9u);
        ASSERT_FALSE(first.char_map.empty());
        // The first displayed character maps back to source character 1 (the "#") when markers are
        // shown and to 3 (the "T") when they are hidden.
        EXPECT_EQ(first.char_map.front().source_char, caret_on_heading ? 1u : 3u)
            << "the mark, character 0, is not shown";
        const StyledText& later = view.lines[2].styled;
        // A mark that is not at the text's start stays in the display, and the "#" after it starts
        // no heading.
        EXPECT_EQ(later.display, "\xEF\xBB\xBF# not\n");
        for (const StyleRun& r : later.runs) EXPECT_EQ(r.style.heading_level, 0);
    }
}

TEST_F(LayoutTest, LineBreakAtTheEndMakesTheSegmentTallerThanItsAdvance) {
    // The break makes a second, empty text line in the segment's buffer, starting at byte 4.
    Doc d = make_doc("abc\n");
    lay(d);
    ASSERT_EQ(view.lines.size(), 1u);
    const LayoutLine& l = view.lines[0];
    EXPECT_EQ(text_line_count(l.buffer), 2u);
    EXPECT_EQ(l.line_starts, (std::vector<uint64_t>{0, 4}));
    // The segment is two lines high but moves the next one down by only one line, so the empty
    // line after the break is not counted twice.
    EXPECT_FLOAT_EQ(l.height, 2 * lh());
    EXPECT_FLOAT_EQ(l.advance, lh());
}

TEST_F(LayoutTest, SegmentsStackByTheirAdvance) {
    // "one\n" is 4 characters and "two\r\n" 5, so the third segment starts at character 9; the CR
    // stays in the source of its line.
    Doc d = make_doc("one\ntwo\r\nthree");
    lay(d);
    ASSERT_EQ(view.lines.size(), 3u);
    EXPECT_EQ(view.lines[1].source, "two\r\n");
    for (size_t i = 1; i < view.lines.size(); ++i)
        EXPECT_FLOAT_EQ(view.lines[i].y, view.lines[i - 1].y + view.lines[i - 1].advance);
    EXPECT_EQ(view.lines[2].first_char, 9u);
}

// A 1200-byte line plus its break is 1201 bytes, cut into 512, 512 and 1201 - 1024 = 177, the
// pieces starting at characters 512 and 1024.
TEST_F(LayoutTest, LongLinesAreCutInto512CharacterSegments) {
    struct Case {
        std::string prefix;
        std::vector<bool> in_fence;
    };
    const std::vector<Case> cases = {
        {"", {false, false, false}},
        // Continuations of a line opening a fence are styled as code.
        {"```", {false, true, true}},
    };
    // A tall view, so all three pieces of the line are laid out.
    rect.h = 4000;
    for (const Case& c : cases) {
        std::string line = c.prefix;
        while (line.size() < 1200) line += "word ";
        // Filling with "word " past 1200 and then cutting back gives exactly 1200 bytes whatever
        // the prefix.
        line.resize(1200);
        Doc d = make_doc(line + "\n");
        view = EditorView{};
        lay(d);
        EXPECT_EQ(source_lengths(view), (std::vector<size_t>{512, 512, 177})) << c.prefix;
        std::vector<bool> fence;
        for (const LayoutLine& l : view.lines) fence.push_back(l.in_fence);
        EXPECT_EQ(fence, c.in_fence) << c.prefix;
        ASSERT_EQ(view.lines.size(), 3u);
        EXPECT_EQ(view.lines[1].first_char, 512u);
        EXPECT_EQ(view.lines[2].first_char, 1024u);
        // The first piece is wider than the 600-pixel view, so it wraps and takes more than one
        // line height.
        EXPECT_GT(view.lines[1].y, view.lines[0].y + lh()) << "the first piece wraps";
    }
}

TEST_F(LayoutTest, CutNeverSplitsCrLf) {
    // A cut at 512 would fall between the CR at byte 511 and the LF at 512, so the first segment
    // keeps both and is 513 bytes long; the next starts at character 513.
    const std::string line(511, 'x');
    Doc d = make_doc(line + "\r\nnext");
    rect.h = 4000;
    lay(d);
    EXPECT_EQ(source_lengths(view), (std::vector<size_t>{513, 4}));
    ASSERT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.lines[1].first_char, 513u);
    EXPECT_EQ(view.lines[1].source, "next");
}

TEST_F(LayoutTest, LayoutStopsBelowTheViewAndStartsAtLayoutStart) {
    std::string text;
    // 200 short lines, far more than fit in the 400-pixel view.
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    Doc d = make_doc(text);
    lay(d);
    ASSERT_FALSE(view.lines.empty());
    const LayoutLine& last = view.lines.back();
    // The last segment is the first to reach past rect.h plus two font sizes: it starts above that
    // bound and ends on or below it.
    EXPECT_GE(last.y + last.advance, rect.h + 2 * settings.font_size);
    EXPECT_LT(last.y, rect.h + 2 * settings.font_size);

    view.layout_start = d.buf.text.line_to_char(50);
    lay(d);
    EXPECT_EQ(view.lines[0].source, "line 50\n");
    // A start beyond the text is clamped for the layout only.
    view.layout_start = 1u << 30;
    // A start past the end gives a single segment at the end of the text, while the stored
    // layout_start keeps the out-of-range value.
    lay(d);
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].first_char, d.buf.text.len_chars());
    EXPECT_EQ(view.layout_start, 1u << 30);
}

TEST_F(LayoutTest, BrokenFontSizeDoesNotStopTheProgram) {
    Doc d = make_doc("one\ntwo\n");
    // A zero or negative font size still yields segments, each with a positive advance, so
    // stacking them always moves down.
    for (float size : {0.0f, -4.0f}) {
        settings.font_size = size;
        view = EditorView{};
        lay(d);
        EXPECT_FALSE(view.lines.empty()) << size;
        for (const LayoutLine& l : view.lines) EXPECT_GT(l.advance, 0.0f) << size;
    }
}

// Header, delimiter, two body rows, a blank line and text; each column's width of 3 comes from the
// delimiter's three dashes, wider than every cell.
constexpr std::string_view kTable = "| a | b |\n|---|---|\n| 1 | 22 |\n| 3 | 4 |\n\ntext after\n";

TEST_F(LayoutTest, TableRowsAreLaidOutAsAGrid) {
    Doc d = make_doc(kTable);
    // The caret is off the table, so no row shows its markers and every row is laid out as a grid.
    set_caret(d, d.buf.text.len_chars());  // on the empty last line
    lay(d);
    ASSERT_GE(view.lines.size(), 6u);
    // The row kinds the layout gives: 0 for the header, 1 for the delimiter, 2 for the first body
    // row and 3 for the last.
    const std::vector<uint8_t> kinds = {0, 1, 2, 3};
    for (size_t i = 0; i < kinds.size(); ++i) {
        const LayoutLine& l = view.lines[i];
        ASSERT_TRUE(l.table_widths.has_value()) << i;
        EXPECT_EQ(*l.table_widths, (std::vector<uint64_t>{3, 3})) << i;
        EXPECT_EQ(l.table_row, kinds[i]) << i;
        EXPECT_EQ(l.styled.table_row, kinds[i]) << i;
    }
    // The delimiter row shrinks to a 3-pixel rule, and the next row starts 3 pixels below it.
    EXPECT_EQ(view.lines[1].height, 3.0f);
    EXPECT_EQ(view.lines[1].advance, 3.0f);
    EXPECT_FLOAT_EQ(view.lines[2].y, view.lines[1].y + 3.0f);
    EXPECT_FALSE(view.lines[4].table_widths.has_value());
    EXPECT_FALSE(view.lines[5].table_widths.has_value());
    EXPECT_EQ(view.table_block.first_line, 0u);
    EXPECT_EQ(view.table_block.end_line, 4u);
}

TEST_F(LayoutTest, TableRowsShowPlainTextWhenMarkersShow) {
    struct Case {
        const char* name;
        uint64_t caret_line;
        bool show_markers;
        std::vector<bool> grid;  // per table line: laid out with table context
    };
    const std::vector<Case> cases = {
        {"caret on a body row", 2, false, {true, true, false, true}},
        {"caret on the header", 0, false, {false, true, true, true}},
        {"markers shown everywhere", 5, true, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        Doc d = make_doc(kTable);
        settings.show_markers = c.show_markers;
        view = EditorView{};
        set_caret(d, d.buf.text.line_to_char(c.caret_line));
        lay(d);
        ASSERT_GE(view.lines.size(), 4u);
        std::vector<bool> grid;
        for (size_t i = 0; i < 4; ++i) grid.push_back(view.lines[i].table_widths.has_value());
        EXPECT_EQ(grid, c.grid) << c.name;
        const LayoutLine& caret_row = view.lines[c.caret_line];
        // The caret's row is styled as plain text with visible markers, and it is at least one
        // line high, so even the delimiter is not a 3-pixel rule.
        EXPECT_EQ(caret_row.styled.table_row, kNotTableRow) << c.name;
        EXPECT_TRUE(caret_row.markers_visible) << c.name;
        EXPECT_GE(caret_row.height, lh()) << c.name;
    }
}

TEST_F(LayoutTest, TooWideTableFallsBackToWrappedText) {
    Doc d = make_doc("| a long header cell | another long header cell |\n|---|---|\n| 1 | 2 |\n\n");
    set_caret(d, d.buf.text.len_chars());
    // At 120 pixels the grid of these long cells cannot fit.
    rect.w = 120;
    lay(d);
    ASSERT_GE(view.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const LayoutLine& l = view.lines[i];
        // Rows keep their table widths but are styled as plain text and wrapped at words.
        EXPECT_TRUE(l.table_widths.has_value()) << i;
        EXPECT_EQ(l.styled.table_row, kNotTableRow) << i;
        EXPECT_EQ(l.buffer.wrap, Wrap::Word) << i;
    }
    EXPECT_GT(view.lines[0].height, lh()) << "the header row wraps";
    // The delimiter row, no longer a grid, is given a full line instead of the 3-pixel rule.
    EXPECT_GE(view.lines[1].height, lh()) << "no 3-pixel row without a grid";
}

// Centres (pixels) of the border cells of a segment laid out as a grid.
std::vector<float> border_centres(const LayoutLine& l) {
    // Border cells are the glyphs with metadata bit 8, the bit span_attrs sets for table borders;
    // each contributes its centre x.
    std::vector<float> out;
    for (const LayoutRun& run : l.buffer.runs)
        for (const LayoutGlyph& g : run.glyphs)
            if (g.metadata & 8u) out.push_back(g.x + g.w / 2);
    return out;
}

// Table rows with CJK and emoji, which need faces beyond the fixed ones.
class WideTableTest : public LayoutTest {
  protected:
    void SetUp() override {
        // The wider faces are checked before rebuilding the font system with them, so a missing
        // font stops the test with the packages to install.
        LayoutTest::SetUp();
        for (const char* path : {fonts_for_tests::noto_cjk, fonts_for_tests::noto_emoji})
            ASSERT_EQ(access(path, R_OK), 0)
                << path << ": install fonts-noto-cjk and fonts-noto-color-emoji";
        fonts = fonts_for_tests::test_font_system(fonts_for_tests::WideFaces::With);
    }

    // Width of one cell of the grid: the opening border of a grid row.
    float cell_width(const LayoutLine& grid_row) {
        // The opening border of a grid row is one cell wide, so its width is the grid's cell unit.
        return grid_row.buffer.runs.at(0).glyphs.at(0).w;
    }
};

constexpr std::string_view kWideTable =
    "| Kind | Herb | Amount | Note |\n"
    "|---|---|---|---|\n"
    "| A | Basil | full | — |\n"
    "| C | Basil 🌿 | full | — |\n"
    "| D | 紫蘇 しそ | half | 日本 |\n"
    "| E | Cre\u0300me | 👩\u200D🍳 | ❤\uFE0F ok |\n"
    "| F | Thyme | 🇫🇷 | x |\n"
    "\n"
    "after\n";
// Header, delimiter and five body rows.
constexpr size_t kWideTableRows = 7;

TEST_F(WideTableTest, WideAndCombiningCharactersKeepEveryColumnsBorders) {
    Doc d = make_doc(kWideTable);
    set_caret(d, d.buf.text.len_chars());
    lay(d);
    ASSERT_GE(view.lines.size(), kWideTableRows);
    ASSERT_TRUE(view.lines[0].table_widths.has_value());
    // Display cells: "紫蘇 しそ" takes 9, "Basil 🌿" 8, "❤️ ok" 5, "Crème" 5.
    EXPECT_EQ(*view.lines[0].table_widths, (std::vector<uint64_t>{4, 9, 6, 5}));
    const std::vector<float> header = border_centres(view.lines[0]);
    ASSERT_EQ(header.size(), 5u);
    const float cell = cell_width(view.lines[0]);
    for (size_t i = 0; i < kWideTableRows; ++i) {
        const LayoutLine& row = view.lines[i];
        ASSERT_NE(row.styled.table_row, kNotTableRow) << row.source;
        // Every row's borders sit at the header's, despite wide emoji, ideographs and combining
        // marks; 37 cells is 1 + 3 × 4 + (4 + 9 + 6 + 5).
        const std::vector<float> borders = border_centres(row);
        ASSERT_EQ(borders.size(), header.size()) << row.source;
        for (size_t b = 0; b < borders.size(); ++b)
            EXPECT_NEAR(borders[b], header[b], 0.01f) << row.source << " border " << b;
        // 1 + 3 per column + the widths: the row is exactly that many cells.
        EXPECT_NEAR(row.buffer.runs[0].width, 37 * cell, 0.01f) << row.source;
    }
    // The emoji and the ideographs are drawn inside their two cells.
    const LayoutLine& basil = view.lines[3];
    // Row 3 is "| C | Basil 🌿 | …" (header, delimiter and row A come first); the emoji's glyph
    // takes two cells.
    const size_t herb = basil.styled.display.find("🌿");
    for (const LayoutGlyph& g : basil.buffer.runs[0].glyphs) {
        if (g.start == herb) {
            EXPECT_NEAR(g.w, 2 * cell, 0.01f);
        }
    }
}

// The grid is all or nothing for a block: when the widest grid row no longer fits the view, every
// row goes back to wrapped source.
TEST_F(WideTableTest, ATableThatNoLongerFitsIsSourceAsAWhole) {
    struct Case {
        const char* name;
        std::string text;
        size_t rows;
        uint64_t grid_cells;  // of the block's widest grid row
    };
    const std::vector<Case> cases = {
        {"emoji and CJK rows", std::string(kWideTable), kWideTableRows, 37},
        // The delimiter row's third column makes it the widest row.
        {"delimiter wider than the rows", "| a | b |\n|---|---|---|\n| 1 | 2 |\n\nafter\n", 3, 16},
    };
    for (const Case& c : cases) {
        Doc d = make_doc(c.text);
        set_caret(d, d.buf.text.len_chars());
        view = EditorView{};
        rect.w = 600;
        lay(d);
        ASSERT_NE(view.lines.at(0).styled.table_row, kNotTableRow) << c.name;
        // Pixel width of the widest grid row: its cell count times the cell width measured at 600
        // pixels.
        const float grid = static_cast<float>(c.grid_cells) * cell_width(view.lines[0]);
        struct Width {
            uint32_t w;
            bool grid;
        };
        // Narrower than the widest row, wider again, and narrow again with
        // the rows of both kinds among the recycled segments.
        for (Width w : {Width{static_cast<uint32_t>(grid) - 1, false},
                        Width{static_cast<uint32_t>(grid) + 1, true},
                        Width{static_cast<uint32_t>(grid) - 1, false}}) {
            // One pixel short of the widest row turns off the grid for every row; one pixel more
            // brings it back unwrapped, and the third width checks that recycled segments of both
            // kinds do not keep a stale grid.
            rect.w = w.w;
            lay(d);
            ASSERT_GE(view.lines.size(), c.rows) << c.name;
            for (size_t i = 0; i < c.rows; ++i) {
                const LayoutLine& row = view.lines[i];
                EXPECT_TRUE(row.table_widths.has_value()) << c.name << " / " << row.source;
                EXPECT_EQ(row.styled.table_row != kNotTableRow, w.grid)
                    << c.name << " at " << w.w << " px / " << row.source;
                EXPECT_EQ(row.buffer.wrap, w.grid ? Wrap::None : Wrap::Word) << c.name;
            }
        }
    }
}

TEST_F(LayoutTest, BlocksWithoutAHeaderAboveTheDelimiterAreNoTables) {
    // A delimiter with no header above it, a header with no delimiter below it, and a table inside
    // a fence: none of these lines gets table context.
    const std::vector<std::string> texts = {
        "|---|---|\n| 1 | 2 |\n\nx",
        "| a | b |\n| 1 | 2 |\n\nx",
        "```\n| a | b |\n|---|---|\n```\nx",
    };
    for (const std::string& t : texts) {
        Doc d = make_doc(t);
        view = EditorView{};
        set_caret(d, d.buf.text.len_chars());
        lay(d);
        for (const LayoutLine& l : view.lines)
            EXPECT_FALSE(l.table_widths.has_value()) << t << " / " << l.source;
    }
}

TEST_F(LayoutTest, RowsAboveTheHeaderHaveNoTableContext) {
    // The table begins at the row just above the delimiter, so "| x | y |" above it is plain text,
    // and "bbbbb" makes the second column 5 wide.
    Doc d = make_doc("| x | y |\n| a | bbbbb |\n|---|---|\n| 1 | 2 |\n\nz");
    set_caret(d, d.buf.text.len_chars());
    lay(d);
    ASSERT_GE(view.lines.size(), 4u);
    EXPECT_FALSE(view.lines[0].table_widths.has_value());
    ASSERT_TRUE(view.lines[1].table_widths.has_value());
    EXPECT_EQ(*view.lines[1].table_widths, (std::vector<uint64_t>{3, 5}));
    EXPECT_EQ(view.lines[1].table_row, 0);
    // This table's only body row is also kind 3, like the last body row of kTable.
    EXPECT_EQ(view.lines[3].table_row, 3);
}

TEST_F(LayoutTest, TypingRelaysOutOnlyTheEditedSegment) {
    std::string text;
    // Twelve paragraphs and a table, all inside the view.
    for (int i = 0; i < 12; ++i)
        text += "Paragraph with *emphasis* number " + std::to_string(i) + "\n";
    text += "| a | b |\n|---|---|\n| 1 | 2 |\n";
    Doc d = make_doc(text);
    const uint64_t line5 = d.buf.text.line_to_char(5);
    set_caret(d, line5 + 3);
    lay(d);
    const size_t visible = view.lines.size();
    // segments_shaped counts every segment shaped since the view was made, across frames; the
    // first frame shapes each visible segment once.
    EXPECT_EQ(view.segments_shaped, visible);

    lay(d);
    EXPECT_EQ(view.segments_shaped, visible) << "an unchanged frame reuses everything";

    editor_test::edit(d, line5 + 3, line5 + 3, "x");
    lay(d);
    EXPECT_EQ(view.segments_shaped, visible + 1);
    EXPECT_EQ(view.lines.size(), visible);
    EXPECT_NE(view.lines[5].source.find("Parxagraph"), std::string::npos);
    // The pool of recycled segments stays at no more than 128.
    EXPECT_LE(view.recycled.size(), 128u);

    // With the cache cleared nothing can be reused, so the next frame shapes every visible segment
    // once more: 2 × visible + 1.
    clear_layout_cache(view);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_TRUE(view.recycled.empty());
    lay(d);
    EXPECT_EQ(view.segments_shaped, 2 * visible + 1);
}

// What a frame shows of a segment, for comparing two layouts.
struct Shown {
    // Everything a frame shows of one segment; the defaulted == compares every field, so two
    // layouts must match in all of them.
    std::string source;
    uint64_t first_char;
    float y, height, advance;
    std::string display;
    std::string laid_text;
    size_t runs;
    std::optional<std::vector<uint64_t>> table_widths;
    uint8_t table_row;
    bool markers_visible, in_fence;
    bool operator==(const Shown&) const = default;
};

// Each segment of the view mapped to its fields, in view order.
std::vector<Shown> shown(const EditorView& v) {
    std::vector<Shown> out;
    for (const LayoutLine& l : v.lines)
        out.push_back({l.source, l.first_char, l.y, l.height, l.advance, l.styled.display,
                       l.buffer.text, l.buffer.runs.size(), l.table_widths, l.table_row,
                       l.markers_visible, l.in_fence});
    return out;
}

// A layout after an edit, made from the segments of the one before, is the
// layout of the edited text made from nothing: a changed line laid out
// again, the lines it moved found at their new places, identical lines
// (the blank ones) told apart by position only.
TEST_F(LayoutTest, AnEditedTextIsLaidOutAsFromNothing) {
    // Twelve lines with emphasis, each followed by a blank line, then a table and a fenced block,
    // so edits can move, join and restyle lines.
    std::string note;
    for (int i = 0; i < 12; ++i) note += "Line " + std::to_string(i) + " with **some** words.\n\n";
    note += "| a | b |\n|---|---|\n| 1 | 2 |\n\n```\ncode\n```\n";
    struct Case {
        const char* name;
        std::string text;
        uint64_t at, removed;
        std::string inserted;
    };
    const std::string crlf = "one\r\ntwo\r\n\r\nthree\r\n";
    // The 700-byte line is cut into two segments; removing 200 bytes from byte 10 leaves one of
    // 501, and 600 bytes typed at 703, two bytes into "short", make that line longer than one
    // segment.
    const std::string long_line = std::string(700, 'x') + "\nshort\n\nend\n";
    const Case cases[] = {
        {"a character typed at the start", note, 0, 0, "a"},
        {"a character removed at the start", note, 0, 1, ""},
        {"a line break typed", note, 3, 0, "\n"},
        {"two lines joined", note, note.find("\n"), 1, ""},
        {"lines pasted in the middle", note, note.find("Line 5"), 0, "new\n\nlines\n"},
        {"a pipe typed into a line", note, 2, 0, "|"},
        {"a table cell edited", note, note.find("| 1"), 0, "x"},
        {"a fence opened above", note, 0, 0, "```\n"},
        {"a CR LF line edited", crlf, 1, 0, "x"},
        {"a CR LF break removed", crlf, 3, 2, ""},
        {"a long line made shorter", long_line, 10, 200, ""},
        {"a short line made longer than a segment", long_line, 703, 0, std::string(600, 'y')},
    };
    for (const Case& c : cases) {
        Doc d = make_doc(c.text);
        view = EditorView{};
        rect.h = 4000;
        // The first layout is made with the caret at the end, and the second, after the edit, with
        // it at the edit, so the reused frame also sees markers move.
        set_caret(d, c.text.size() - 1);
        lay(d);
        editor_test::edit(d, c.at, c.at + c.removed, c.inserted);
        set_caret(d, c.at);
        lay(d);
        const std::vector<Shown> reused = shown(view);
        // A fresh view has no segments to reuse; its layout of the edited text is what the reused
        // one must equal.
        view = EditorView{};
        lay(d);
        EXPECT_EQ(reused, shown(view)) << c.name;
        EXPECT_FALSE(reused.empty()) << c.name;
    }
}

TEST_F(LayoutTest, RecycledSegmentsAreTrimmedTo128) {
    std::string text;
    // 600 rows, and layout_start moved 10 lines at a time, so each frame leaves many segments
    // behind to recycle.
    for (int i = 0; i < 600; ++i) text += "row " + std::to_string(i) + "\n";
    Doc d = make_doc(text);
    for (uint64_t line = 0; line < 600; line += 10) {
        view.layout_start = d.buf.text.line_to_char(line);
        lay(d);
        EXPECT_LE(view.recycled.size(), 128u);
    }
}

TEST_F(LayoutTest, TypewriterPutsTheCaretMidViewAndFillsTheView) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    Doc d = make_doc(text);
    // In typewriter mode the caret's line is placed in the middle of the view.
    settings.typewriter = true;
    struct Case {
        uint64_t caret_line;
    };
    for (Case c : std::vector<Case>{{1}, {11}}) {
        view = EditorView{};
        set_caret(d, d.buf.text.line_to_char(c.caret_line) + 2);
        lay(d);
        // The caret is two characters into its line; its top, in view coordinates, must be at half
        // of rect.h.
        std::optional<size_t> i = segment_for_position(view, d.buf.cursor);
        ASSERT_TRUE(i.has_value());
        const LayoutLine& seg = view.lines[*i];
        auto pos = cursor_position(seg.buffer, char_to_visual_position(seg, d.buf.cursor));
        ASSERT_TRUE(pos.has_value());
        EXPECT_NEAR(pos->top + seg.y, rect.h / 2.0f, 0.01f) << c.caret_line;
        const LayoutLine& last = view.lines.back();
        // Lines continue below the caret until the view's bottom is covered.
        EXPECT_GE(last.y + last.advance, static_cast<float>(rect.h)) << c.caret_line;
        // Above the caret the lines reach the top; only the text's start
        // leaves room above it.
        const LayoutLine& first = view.lines.front();
        if (c.caret_line == 1) {
            EXPECT_EQ(first.first_char, 0u);
            EXPECT_NEAR(first.y, rect.h / 2.0f - lh(), 0.01f);
        } else {
            EXPECT_LE(first.y, 0.0f) << c.caret_line;
            EXPECT_GT(first.y + first.advance, 0.0f) << c.caret_line;
        }
        // However far up layout begins, segments still stack by their advance.
        for (size_t k = 1; k < view.lines.size(); ++k)
            EXPECT_FLOAT_EQ(view.lines[k].y, view.lines[k - 1].y + view.lines[k - 1].advance);
    }
}

TEST_F(LayoutTest, TypewriterCutsLongLinesAboveTheCaretAsALayoutFromTheirStartWould) {
    // Laid out upwards, a line is cut where a layout from its start cuts it:
    // every 512 characters, a CR LF pair kept together.
    struct Case {
        const char* name;
        std::string long_line;
        uint64_t caret;               // offset from the start of the long line
        std::vector<size_t> lengths;  // the long line's segments, from its start
    };
    // 1300 x and a break is 1301 bytes, cut into 512, 512 and 277; the caret sits below the line
    // or inside its last piece, and 511 x with CR LF stays one 513-byte segment.
    const std::vector<Case> cases = {
        {"caret below a long line", std::string(1300, 'x') + "\n", 1301 + 12, {512, 512, 277}},
        {"caret inside a long line", std::string(1300, 'x') + "\n", 1100, {512, 512, 277}},
        {"cr lf at a cut", std::string(511, 'x') + "\r\n", 513 + 12, {513}},
    };
    settings.typewriter = true;
    // A view this wide never wraps, and this tall leaves room above the caret for every segment of
    // the long line.
    rect.w = 4000;  // one visual line per segment
    rect.h = 1000;  // and room above the caret for all of them
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < 3; ++i) text += "above " + std::to_string(i) + "\n";
        // Three lines "above N\n" of 8 bytes each, so the long line starts at byte 24.
        const uint64_t long_start = text.size();
        text += c.long_line;
        for (int i = 0; i < 20; ++i) text += "below " + std::to_string(i) + "\n";
        Doc d = make_doc(text);
        view = EditorView{};
        set_caret(d, long_start + c.caret);
        lay(d);
        std::vector<size_t> lengths;
        for (const LayoutLine& l : view.lines) {
            if (l.first_char < long_start || l.first_char >= long_start + c.long_line.size())
                continue;
            // Each segment of the long line starts a multiple of 512 from the line's start, as a
            // layout running downwards would cut it.
            EXPECT_EQ((l.first_char - long_start) % 512, 0u) << c.name;
            lengths.push_back(l.source.size());
        }
        EXPECT_EQ(lengths, c.lengths) << c.name;
        ASSERT_FALSE(view.lines.empty());
        // Laid out upwards, the segments still reach the text's start and follow each other
        // without gap or overlap.
        EXPECT_EQ(view.lines.front().first_char, 0u) << c.name << ": the text's start reached";
        for (size_t k = 1; k < view.lines.size(); ++k)
            EXPECT_EQ(view.lines[k].first_char,
                      view.lines[k - 1].first_char + view.lines[k - 1].source.size())
                << c.name;
    }
}

TEST(SpanAttrs, MapsStylesToEngineAttributes) {
    // An accent colour given as hex text; it becomes the link colour with full alpha, 0xFF112233.
    Settings s = default_settings();
    s.accent = "#112233";
    struct Case {
        const char* name;
        SpanStyle style;
        const char* family;
        uint16_t weight;
        bool italic;
        uint32_t color;
        uint32_t metadata;
        float size;
    };
    // Metadata bits: code 1, strikethrough 2, link 4, table border 8; code and tables use the
    // monospace family, and muted overrides the link colour.
    const std::vector<Case> cases = {
        {"plain", {}, "Segoe UI", 400, false, 0xFFE9E2D6, 0, 20},
        {"bold italic", {.bold = 1, .italic = 1}, "Segoe UI", 700, true, 0xFFE9E2D6, 0, 20},
        {"code", {.code = 1}, "Consolas", 400, false, 0xFFE9E2D6, 1, 20},
        {"table border", {.table = 1, .border = 1}, "Consolas", 400, false, 0xFFE9E2D6, 8, 20},
        {"struck", {.strikethrough = 1}, "Segoe UI", 400, false, 0xFFE9E2D6, 2, 20},
        {"link", {.link = 1}, "Segoe UI", 400, false, 0xFF112233, 4, 20},
        {"muted link", {.link = 1, .muted = 1}, "Segoe UI", 400, false, 0xFF92877B, 4, 20},
        {"heading 1",
         {.bold = 1, .heading_level = 1},
         "Segoe UI",
         700,
         false,
         0xFFE9E2D6,
         0,
         28.8f},
        {"heading 6", {.heading_level = 6}, "Segoe UI", 400, false, 0xFFE9E2D6, 0, 22.8f},
    };
    // With a base size of 20, heading 1 is 28.8 and heading 6 is 22.8, yet the line height is 33
    // for every span, headings included.
    for (const Case& c : cases) {
        TextAttrs a = span_attrs(c.style, 20, editor_style(s, 1.0f));
        EXPECT_EQ(a.family, c.family) << c.name;
        EXPECT_EQ(a.weight, c.weight) << c.name;
        EXPECT_EQ(a.italic, c.italic) << c.name;
        EXPECT_EQ(a.color, c.color) << c.name;
        EXPECT_EQ(a.metadata, c.metadata) << c.name;
        ASSERT_TRUE(a.font_size && a.line_height) << c.name;
        EXPECT_FLOAT_EQ(*a.font_size, c.size) << c.name;
        EXPECT_FLOAT_EQ(*a.line_height, 33.0f) << c.name;
    }
    // The light theme changes the plain and muted colours.
    s.theme = "light";
    EXPECT_EQ(span_attrs({}, 20, editor_style(s, 1.0f)).color, 0xFF302B26u);
    EXPECT_EQ(span_attrs({.muted = 1}, 20, editor_style(s, 1.0f)).color, 0xFF827669u);
}

}  // namespace
}  // namespace tsry
