// label: documents
// links: tsry_buffer
// The side panels' row models: visible tree rows under expanded folders with
// the scroll position and the row cap, outline rows skipping collapsed
// sections, and the outline's scroll stepping.
#include "ui/gui/rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/buffer/rope.h"

namespace tsry {
namespace {

// A directory entry is a FolderEntry whose flag is true; file() below builds the same with false.
FolderEntry dir(std::string path) {
    return FolderEntry{std::move(path), true};
}
FolderEntry file(std::string path) {
    return FolderEntry{std::move(path), false};
}

// The walk starts at the root "." at depth 0. The counter counts every visible row the walk
// passes, skipped or kept, and counter_out lets a test read it.
std::vector<TreeRow> rows_of(const TreeView& tree, size_t max, uint64_t* counter_out = nullptr) {
    std::vector<TreeRow> rows;
    uint64_t counter = 0;
    tree_rows(tree, ".", 0, counter, rows, max);
    if (counter_out) *counter_out = counter;
    return rows;
}

// An expanded folder's entries follow it directly, one level deeper. "b" is a folder but not
// expanded, so it shows as a single row.
TEST(TreeRows, ExpandedFolderListsItsEntriesBelowIt) {
    const FolderListings listings = {
        {".", {dir("a"), dir("b"), file("c.md")}},
        {"a", {file("a/x.md"), file("a/y.md")}},
    };
    const std::set<std::string> expanded = {".", "a"};
    const TreeView tree{listings, expanded, 0};
    const std::vector<TreeRow> want = {
        {"a", true, 0}, {"a/x.md", false, 1}, {"a/y.md", false, 1},
        {"b", true, 0}, {"c.md", false, 0},
    };
    EXPECT_EQ(rows_of(tree, 100), want);
    EXPECT_EQ(tree_visible_rows(tree, "."), 5u);

    // Rows above the scroll position are counted, not kept; the cap stops the walk.
    const TreeView scrolled{listings, expanded, 2};
    // With scroll 2 the rows "a" and "a/x.md" are counted but not kept. The cap of 2 then keeps
    // "a/y.md" and "b" and stops, so the counter reads 4 and "c.md" is never reached.
    uint64_t counter = 0;
    EXPECT_EQ(rows_of(scrolled, 2, &counter),
              (std::vector<TreeRow>{{"a/y.md", false, 1}, {"b", true, 0}}));
    EXPECT_EQ(counter, 4u);
}

// In these cases a folder opened inside a closed one stays hidden. An expanded folder with no
// listing adds no rows. The visible count ignores scroll and cap: "cap inside the deepest folder"
// still reports 6. "a/" and "./a/d" match the listings for "a" and "a/d".
TEST(TreeRows, NestedFoldersScrollAndCap) {
    const FolderListings listings = {
        {".", {dir("a"), dir("b"), file("c.md")}},
        {"a", {dir("a/d"), file("a/x.md")}},
        {"a/d", {file("a/d/q.md")}},
        // b is expanded below but its listing has not arrived.
    };
    using Paths = std::vector<std::string>;
    const struct {
        const char* what;
        std::set<std::string> expanded;
        uint64_t scroll;
        size_t max;
        Paths paths;
        std::vector<uint64_t> depths;
        uint64_t visible;
    } cases[] = {
        {"root only", {"."}, 0, 50, {"a", "b", "c.md"}, {0, 0, 0}, 3},
        {"inner folder open under a closed one",
         {".", "a/d"},
         0,
         50,
         {"a", "b", "c.md"},
         {0, 0, 0},
         3},
        {"two levels open, b not listed yet",
         {".", "a", "a/d", "b"},
         0,
         50,
         {"a", "a/d", "a/d/q.md", "a/x.md", "b", "c.md"},
         {0, 1, 2, 1, 0, 0},
         6},
        {"cap inside the deepest folder",
         {".", "a", "a/d"},
         0,
         3,
         {"a", "a/d", "a/d/q.md"},
         {0, 1, 2},
         6},
        {"scrolled into the nesting", {".", "a", "a/d"}, 2, 2, {"a/d/q.md", "a/x.md"}, {2, 1}, 6},
        {"scrolled to the last row", {".", "a", "a/d"}, 5, 50, {"c.md"}, {0}, 6},
        {"scrolled past the end", {".", "a", "a/d"}, 9, 50, {}, {}, 6},
        {"no room", {".", "a"}, 0, 0, {}, {}, 5},
        {"folders named another way",
         {".", "a/", "./a/d"},
         0,
         50,
         {"a", "a/d", "a/d/q.md", "a/x.md", "b", "c.md"},
         {0, 1, 2, 1, 0, 0},
         6},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const TreeView tree{listings, k.expanded, k.scroll};
        Paths paths;
        std::vector<uint64_t> depths;
        for (const TreeRow& r : rows_of(tree, k.max)) {
            paths.push_back(r.path);
            depths.push_back(r.depth);
        }
        EXPECT_EQ(paths, k.paths);
        EXPECT_EQ(depths, k.depths);
        EXPECT_EQ(tree_visible_rows(tree, "."), k.visible);
    }
}

// With no listing for the root, both the row walk and the visible count come out empty.
TEST(TreeRows, UnlistedRootHasNoRows) {
    const FolderListings listings;
    const std::set<std::string> expanded = {"."};
    const TreeView tree{listings, expanded, 0};
    EXPECT_TRUE(rows_of(tree, 10).empty());
    EXPECT_EQ(tree_visible_rows(tree, "."), 0u);
}

// Every line of the rope, from 0 to len_lines, is indexed, so all headings in the text are known.
MarkdownIndex index_of(std::string_view text) {
    MarkdownIndex index;
    const Rope rope = Rope::from_text(text);
    update_line_index(index, rope, 0, rope.len_lines());
    return index;
}

// Headings at 0 (#), 3 (##), 5 (###), 7 (##), 9 (#) and 12 (###).
const char* const kOutline = "# A\n\n\n## B\n\n### B1\n\n## C\n\n# D\n\n\n### D1\n";

// A collapsed heading hides the lines after it up to the next heading of the same or a higher
// level. Collapsing 0 (#) hides 3, 5 and 7 up to 9 (#). Collapsing 3 (##) hides only 5 (###). A
// start line skips the headings before it, so starting at 4 lists 5 even though 3 is collapsed,
// because 3 is never visited.
TEST(OutlineRows, CollapsedHeadingsHideTheirSections) {
    const MarkdownIndex index = index_of(kOutline);
    using Lines = std::vector<uint64_t>;
    const struct {
        std::set<uint64_t> collapsed;
        uint64_t start;
        size_t max;
        Lines lines;
    } cases[] = {
        {{}, 0, 50, {0, 3, 5, 7, 9, 12}},
        {{0}, 0, 50, {0, 9, 12}},
        {{3}, 0, 50, {0, 3, 7, 9, 12}},
        {{5}, 0, 50, {0, 3, 5, 7, 9, 12}},  // nothing below the deepest heading
        {{9}, 0, 50, {0, 3, 5, 7, 9}},      // the last section runs to the end
        {{0, 9}, 0, 50, {0, 9}},
        {{3}, 4, 50, {5, 7, 9, 12}},  // starting inside a collapsed section lists from there
        {{}, 10, 50, {12}},
        {{}, 13, 50, {}},
        {{}, 0, 2, {0, 3}},
        {{0}, 0, 0, {}},
    };
    for (const auto& k : cases) {
        Lines lines;
        for (const OutlineRow& r : outline_rows(index, k.start, k.collapsed, k.max))
            lines.push_back(r.line);
        EXPECT_EQ(lines, k.lines) << "start " << k.start << " max " << k.max;
    }
    const std::vector<OutlineRow> rows = outline_rows(index, 7, {}, 2);
    // Each row carries the heading's line, its level and its title text.
    EXPECT_EQ(rows, (std::vector<OutlineRow>{{7, 2, "C"}, {9, 1, "D"}}));
}

// Steps count headings, not lines, and the result stays between the first and last heading. From
// 4, which is not a heading, +1 goes to the next heading (7) and -1 to the previous one (3).
// INT32_MIN leaves the position where it was. From the largest uint64 position, +1 stays put and
// -1 lands on the last heading.
TEST(ScrollOutline, StepsBetweenHeadingLines) {
    const MarkdownIndex index = index_of("# A\n\n\n## B\n\n\n\n## C\n\n# D\n");  // 0, 3, 7, 9
    constexpr uint64_t top = std::numeric_limits<uint64_t>::max();
    const struct {
        uint64_t from;
        int32_t steps;
        uint64_t to;
    } cases[] = {
        {0, 1, 3},
        {9, -5, 0},
        {9, 1, 9},
        {0, -1, 0},
        {4, 1, 7},  // from a line that is no heading
        {4, -1, 3},
        {4, 0, 4},
        {0, std::numeric_limits<int32_t>::max(), 9},
        {9, -std::numeric_limits<int32_t>::max(), 0},
        {9, std::numeric_limits<int32_t>::min(), 9},
        {top, 1, top},
        {top, -1, 9},
    };
    for (const auto& k : cases) {
        uint64_t scroll = k.from;
        scroll_outline(scroll, index, k.steps);
        EXPECT_EQ(scroll, k.to) << k.from << " by " << k.steps;
    }
    uint64_t scroll = 5;
    // With no headings at all, the scroll position is left unchanged.
    scroll_outline(scroll, index_of("no headings\n"), 3);
    EXPECT_EQ(scroll, 5u);
}

// One call moves at most 10,000 headings. For example, 15,000 + 9,999 would pass the end, so it
// stops at the last heading, 20,000.
TEST(ScrollOutline, OneEventMovesAtMostTenThousandHeadings) {
    std::string text;
    for (int i = 0; i <= 20'000; ++i) text += "# h\n";  // a heading on every line
    const MarkdownIndex index = index_of(text);
    const struct {
        uint64_t from;
        int32_t steps;
        uint64_t to;
    } cases[] = {
        {0, 10'000, 10'000},
        {0, 10'001, 10'000},
        {0, std::numeric_limits<int32_t>::max(), 10'000},
        {20'000, -std::numeric_limits<int32_t>::max(), 10'000},
        {15'000, 9'999, 20'000},
    };
    for (const auto& k : cases) {
        uint64_t scroll = k.from;
        scroll_outline(scroll, index, k.steps);
        EXPECT_EQ(scroll, k.to) << k.from << " by " << k.steps;
    }
}

}  // namespace
}  // namespace tsry
