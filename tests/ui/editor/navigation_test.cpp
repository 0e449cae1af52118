// label: editor_view
// Navigation over laid-out segments: caret placement, clicks, vertical motion
// with its goal column, scrolling and keeping the caret in view.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace tsry {
namespace {

using editor_test::Doc;
using editor_test::EditorTest;
using editor_test::make_doc;

using NavigationTest = EditorTest;

// Every line reads "line number i" plus a break, so line starts are known through line_to_char and
// there are enough lines to scroll.
std::string numbered_lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line number " + std::to_string(i) + "\n";
    return text;
}

// Repeats "lorem ipsum " and truncates to exactly the given count, with no break, so layout has to
// cut the line into pieces.
std::string long_line(size_t chars) {
    std::string s;
    while (s.size() < chars) s += "lorem ipsum ";
    s.resize(chars);
    return s;
}

// "first line" takes positions 0..9 and its break is at 10, so 10 stays in segment 0 while 11, the
// first character after the break, opens segment 1.
TEST_F(NavigationTest, BoundaryAfterALineBreakBelongsToTheNextSegment) {
    Doc d = make_doc("first line\nsecond\nthird");
    lay(d);
    ASSERT_EQ(view.lines.size(), 3u);
    struct Case {
        uint64_t pos;
        size_t segment;
    };
    for (Case c : std::vector<Case>{{0, 0}, {10, 0}, {11, 1}, {17, 1}, {18, 2}, {23, 2}})
        EXPECT_EQ(segment_for_position(view, c.pos), c.segment) << c.pos;
    EXPECT_FALSE(segment_contains(view, 0, 11));
    // A 512-character cut without a break keeps the boundary in the earlier piece.
    Doc l = make_doc(long_line(600));
    // The tall rect lets the whole 600-character line be laid out, as a 512-character piece and an
    // 88-character piece.
    rect.h = 4000;
    lay(l);
    ASSERT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(segment_for_position(view, 512), 0u);
}

TEST_F(NavigationTest, CharToVisualPositionSkipsHiddenMarkers) {
    Doc d = make_doc("**bold** tail\nnext\n");
    // The caret is parked at the end, off the first line; the display check below confirms the
    // first line's markers are hidden.
    set_caret(d, d.buf.text.len_chars());
    lay(d);
    const LayoutLine& seg = view.lines[0];
    ASSERT_EQ(seg.styled.display.substr(0, 4), "bold");
    struct Case {
        uint64_t pos;
        TextCursor cursor;
    };
    // Positions index "**bold** tail": 0 and 1 are the opening stars and 2 is "b", so 0..2 all map
    // to column 0. Position 6 is the first closing star and lands where " tail" starts (column 4),
    // and 9 is "t" at column 5.
    const std::vector<Case> cases = {
        {0, {0, 0}},  // hidden "*" maps to the next shown character
        {1, {0, 0}},  {2, {0, 0}}, {3, {0, 1}}, {6, {0, 4}},  // hidden closing marker
        {9, {0, 5}},                                          // the space after it is shown
        {13, {0, 9}},                                         // the LF
        {14, {1, 0}},                                         // past the segment: the end
    };
    for (const Case& c : cases) EXPECT_EQ(char_to_visual_position(seg, c.pos), c.cursor) << c.pos;
}

TEST_F(NavigationTest, ClicksOnTheSecondLineLandAtTheirColumn) {
    Doc d = make_doc("first line\nsecond line\nthird");
    lay(d);
    ASSERT_EQ(view.lines.size(), 3u);
    const LayoutLine& second = view.lines[1];
    for (uint64_t col : {0u, 1u, 4u, 7u, 11u}) {
        // "first line\n" is 11 characters, so column col of the second line is position 11 + col.
        const uint64_t pos = 11 + col;
        auto caret = cursor_position(second.buffer, char_to_visual_position(second, pos));
        ASSERT_TRUE(caret.has_value());
        // Half a pixel right of the caret and a quarter line below the segment's top keeps the
        // click inside the intended character cell and row.
        const float x = static_cast<float>(rect.x) + caret->x + 0.5f;
        const float y = static_cast<float>(rect.y) + second.y + 0.25f * lh();
        EXPECT_EQ(hit_test(view, x, y), pos) << col;
    }
    // Below everything: the last segment, at its nearest position.
    EXPECT_EQ(hit_test(view, rect.x + 500.0f, rect.y + 390.0f), 28u);
    // Above the text area: the first line.
    EXPECT_EQ(hit_test(view, rect.x - 10.0f, rect.y - 50.0f), 0u);
}

TEST_F(NavigationTest, ClicksNextToHiddenMarkersLandOnShownCharacters) {
    Doc d = make_doc("a **b** c\nx");
    set_caret(d, d.buf.text.len_chars());
    lay(d);
    const LayoutLine& seg = view.lines[0];
    ASSERT_EQ(seg.styled.display.substr(0, 5), "a b c");
    // In the display "a b c", column 3 is the boundary after "b"; in the source it sits before the
    // hidden closing "**" at positions 5 and 6.
    auto after_b = cursor_position(seg.buffer, TextCursor{0, 3});
    ASSERT_TRUE(after_b.has_value());
    // The boundary after "b" shows the space after the hidden closing "**":
    // the click lands after the marker, never inside it.
    auto hit = hit_test(view, rect.x + after_b->x - 0.5f, rect.y + 5.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, 7u);
    // Inside "b", nearer its left edge: before "b", after the hidden opening "**".
    auto before_b = cursor_position(seg.buffer, TextCursor{0, 2});
    ASSERT_TRUE(before_b.has_value());
    EXPECT_EQ(hit_test(view, rect.x + before_b->x + 0.5f, rect.y + 5.0f), 4u);
}

TEST_F(NavigationTest, NoHitsBeforeTheFirstLayout) {
    // With no segments there is nothing to hit, and vertical motion leaves the caret where it was.
    EXPECT_EQ(hit_test(view, 30, 50), std::nullopt);
    Doc d = make_doc("abc");
    move_vertical(view, d.buf, d.index, style(), fonts, VerticalDirection::Down, false);
    EXPECT_EQ(d.buf.cursor, 0u);
}

TEST_F(NavigationTest, VerticalMotionKeepsTheGoalColumn) {
    Doc d = make_doc("abcdefgh\nab\nabcdefgh\nxy");
    // Re-laying after every move means each step sees segments built for the new caret, as the
    // editor would.
    auto move = [&](VerticalDirection dir, bool extend = false) {
        move_vertical(view, d.buf, d.index, style(), fonts, dir, extend);
        lay(d);
    };
    // Line starts are 0, 9, 12 and 21. Caret 6 is column 6 of the first line, and the second line
    // "ab" ends at 11.
    set_caret(d, 6);
    lay(d);
    move(VerticalDirection::Down);
    EXPECT_EQ(d.buf.cursor, 11u) << "short line: its end";
    move(VerticalDirection::Down);
    EXPECT_EQ(d.buf.cursor, 18u) << "back at column 6";
    move(VerticalDirection::Up);
    move(VerticalDirection::Up);
    EXPECT_EQ(d.buf.cursor, 6u);

    // Any other caret change gives up the old aim.
    set_caret(d, 1);
    lay(d);
    move(VerticalDirection::Down);
    // Column 1 on the second line is 9 + 1 = 10, not column 6's line end.
    EXPECT_EQ(d.buf.cursor, 10u);
    // The same without the helper: the view notices the caret moved (column 7
    // of the third line; the old aim, column 1, would give 22).
    d.buf.cursor = d.buf.anchor = 19;
    lay(d);
    move(VerticalDirection::Down);
    // Column 7 would pass the end of "xy", so the caret stops at the document's end, 23.
    EXPECT_EQ(d.buf.cursor, 23u);
}

TEST_F(NavigationTest, UpAtTheStartAndDownAtTheEnd) {
    struct Case {
        const char* name;
        std::string text;
        uint64_t caret;
        VerticalDirection dir;
        uint64_t expected;
    };
    // Each row starts from an empty view so no goal column carries over. Anchor and cursor both
    // end at the expected position because extend is false. "down after a final break" lands on
    // the empty last line at 4.
    const std::vector<Case> cases = {
        {"up on the first line", "abc def\nsecond", 4, VerticalDirection::Up, 0},
        {"up at 0", "abc", 0, VerticalDirection::Up, 0},
        {"down at the end", "abc\nxyz", 7, VerticalDirection::Down, 7},
        {"down on the last line", "abc\nxyz uvw", 5, VerticalDirection::Down, 11},
        {"down after a final break", "abc\n", 1, VerticalDirection::Down, 4},
        {"down on an empty document", "", 0, VerticalDirection::Down, 0},
    };
    for (const Case& c : cases) {
        Doc d = make_doc(c.text);
        view = EditorView{};
        set_caret(d, c.caret);
        lay(d);
        move_vertical(view, d.buf, d.index, style(), fonts, c.dir, false);
        EXPECT_EQ(d.buf.cursor, c.expected) << c.name;
        EXPECT_EQ(d.buf.anchor, c.expected) << c.name;
    }
}

TEST_F(NavigationTest, ShiftDownKeepsTheAnchor) {
    Doc d = make_doc("abcdef\nabcdef\nabcdef");
    set_caret(d, 2);
    lay(d);
    move_vertical(view, d.buf, d.index, style(), fonts, VerticalDirection::Down, true);
    EXPECT_EQ(d.buf.anchor, 2u);
    // Column 2 of the second line is 7 + 2 = 9; only the cursor moves.
    EXPECT_EQ(d.buf.cursor, 9u);
}

TEST_F(NavigationTest, DownOnTheLastVisibleLineScrollsFirst) {
    Doc d = make_doc(numbered_lines(100));
    rect.h = 300;
    lay(d);
    // The last line whose next line's middle still lies inside the view.
    const float lh_px = lh();
    uint64_t line = 0;
    while ((line + 1) * lh_px + 1.5f * lh_px < rect.h) ++line;
    ++line;  // Down from here probes below the view
    set_caret(d, d.buf.text.line_to_char(line) + 3);
    lay(d);
    move_vertical(view, d.buf, d.index, style(), fonts, VerticalDirection::Down, false);
    EXPECT_EQ(view.layout_start, d.buf.text.line_to_char(4));
    EXPECT_EQ(view.scroll_history.size(), 4u);
    EXPECT_EQ(d.buf.cursor, d.buf.text.line_to_char(line + 1) + 3);
    EXPECT_EQ(view.lines.front().first_char, view.layout_start) << "laid out again";

    // Up from the top line scrolls back through the history.
    set_caret(d, d.buf.text.line_to_char(4) + 3);
    move_vertical(view, d.buf, d.index, style(), fonts, VerticalDirection::Up, false);
    EXPECT_EQ(view.layout_start, 0u);
    EXPECT_EQ(d.buf.cursor, d.buf.text.line_to_char(3) + 3);
}

TEST_F(NavigationTest, EnsureCursorVisible) {
    const std::string text = long_line(2000) + "\nshort\n" + numbered_lines(50);
    struct Case {
        const char* name;
        uint64_t layout_start;
        uint64_t caret;
        uint64_t expected;
    };
    // The 2000-character line and its break take 0..2000, so "short" starts at 2001.
    const uint64_t short_line = 2001;
    // A caret deep in a long line moves the start only part way into that line (440 for caret
    // 600), not to the line's start.
    const std::vector<Case> cases = {
        {"deep in a long line", 0, 600, 440},
        {"near the start of a long line", 1500, 100, 0},
        {"on a short line below", 0, short_line + 2, short_line},
        {"visible: unchanged", 0, 10, 0},
        {"caret above the view", 2001, 5, 0},
    };
    rect.h = 200;
    for (const Case& c : cases) {
        Doc d = make_doc(text);
        view = EditorView{};
        view.layout_start = c.layout_start;
        set_caret(d, c.caret);
        lay(d);
        ensure_cursor_visible(view, d.buf);
        EXPECT_EQ(view.layout_start, c.expected) << c.name;
    }
    // Laid out from the new start, the caret is inside the laid-out area.
    Doc d = make_doc(text);
    view = EditorView{};
    set_caret(d, 1700);
    lay(d);
    ensure_cursor_visible(view, d.buf);
    // A second call on the re-laid view must not move the start again, so the adjustment is
    // stable.
    lay(d);
    const uint64_t start = view.layout_start;
    ensure_cursor_visible(view, d.buf);
    EXPECT_EQ(view.layout_start, start);
    EXPECT_TRUE(segment_for_position(view, 1700).has_value());
}

TEST_F(NavigationTest, NeverLaidOutViewMovesToTheCaretLine) {
    // Without a layout there are no segments, so the caret's line becomes the top.
    Doc d = make_doc(numbered_lines(10));
    set_caret(d, d.buf.text.line_to_char(7) + 2);
    ensure_cursor_visible(view, d.buf);
    EXPECT_EQ(view.layout_start, d.buf.text.line_to_char(7));
}

TEST_F(NavigationTest, ScrollDownThenUpReturnsToTheSameStart) {
    const std::string text = "# Title\n" + long_line(1500) + "\n" + numbered_lines(80);
    Doc d = make_doc(text);
    // Start 500 lies inside the long line and 1600 inside the numbered lines, so both cut and
    // whole lines are scrolled.
    for (uint64_t first : {0u, 500u, 1600u}) {
        view = EditorView{};
        view.layout_start = first;
        lay(d);
        std::vector<uint64_t> starts;
        for (int i = 0; i < 3; ++i) {
            scroll_by_lines(view, d.buf, 1);
            starts.push_back(view.layout_start);
            lay(d);
        }
        EXPECT_LT(first, starts[0]);
        EXPECT_LT(starts[0], starts[1]);
        EXPECT_LT(starts[1], starts[2]);
        // Three steps back pop exactly the three recorded starts, so the history ends empty.
        scroll_by_lines(view, d.buf, -3);
        EXPECT_EQ(view.layout_start, first);
        EXPECT_TRUE(view.scroll_history.empty());
    }
    // Several lines at once match single steps.
    view = EditorView{};
    lay(d);
    scroll_by_lines(view, d.buf, 3);
    EXPECT_EQ(view.scroll_history.size(), 3u);
    // Scrolling by 0 neither moves the view nor touches the history.
    scroll_by_lines(view, d.buf, 0);
    EXPECT_EQ(view.scroll_history.size(), 3u);
}

TEST_F(NavigationTest, ScrollUpWithoutHistory) {
    const std::string text = numbered_lines(5) + long_line(1000) + "\n" + numbered_lines(5);
    Doc d = make_doc(text);
    const uint64_t long_start = d.buf.text.line_to_char(5);
    struct Case {
        const char* name;
        uint64_t start;
        int32_t n;
        uint64_t expected;
    };
    const std::vector<Case> cases = {
        {"inside a long line", long_start + 500, -2, long_start + 360},
        {"not before the line's start", long_start + 100, -2, long_start},
        {"no overflow of 70 x k", long_start + 100, INT32_MIN, long_start},
        {"line start: whole lines", long_start, -2, d.buf.text.line_to_char(3)},
        {"not before line 0", d.buf.text.line_to_char(2), INT32_MIN, 0},
        {"beyond the text", 1u << 30, -1, d.buf.text.line_to_char(d.buf.text.len_lines() - 2)},
    };
    for (const Case& c : cases) {
        view = EditorView{};
        view.layout_start = c.start;
        scroll_by_lines(view, d.buf, c.n);
        EXPECT_EQ(view.layout_start, c.expected) << c.name;
    }
}

TEST_F(NavigationTest, ScrollHistoryIsBounded) {
    Doc d = make_doc(numbered_lines(40));
    lay(d);
    // Pre-filled with 4096 entries, a single scroll leaves 2049, so the history is cut back once
    // it grows past its bound.
    view.scroll_history.assign(4096, 0);
    scroll_by_lines(view, d.buf, 1);
    EXPECT_EQ(view.scroll_history.size(), 2049u);
    // Scrolling down never goes past the last laid-out visual line.
    Doc one = make_doc("only");
    view = EditorView{};
    lay(one);
    // With only one laid-out line there is nothing below it to scroll to, so nothing is recorded.
    scroll_by_lines(view, one.buf, 5);
    EXPECT_EQ(view.layout_start, 0u);
    EXPECT_TRUE(view.scroll_history.empty());
}

}  // namespace
}  // namespace tsry
