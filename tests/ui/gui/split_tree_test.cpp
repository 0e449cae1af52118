// label: canvas
#include "ui/gui/split_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tsry {
namespace {

// A leaf with its tabs, its id and the index of its active tab.
SplitTree pane(PaneId id, std::vector<DocumentId> tabs = {}, uint64_t active = 0) {
    return SplitTree{SplitPane{std::move(tabs), id, active}};
}

// When down is true the pair is stacked (first on top) and the height is divided; otherwise it is
// split side by side.
SplitTree split(SplitTree first, SplitTree second, float ratio, bool down) {
    return SplitTree{SplitPair(std::move(first), std::move(second), ratio, down)};
}

std::vector<PaneRect> layout(const SplitTree& t, Rect r) {
    std::vector<PaneRect> out;
    layout_splits(t, r, out);
    return out;
}

// The split falls at ratio·size, and each side gives up 2 pixels of a 4-pixel gutter. For 200 tall
// at 0.5 the first part is 100 − 2 = 98 and the second starts at 102. Ratios 0.05 and 0.99 act
// here as 0.15 and 0.85 (first parts 13 and 83). A NaN ratio lays out as if the split sat at the
// start edge. A part never goes below width or height 0.
TEST(SplitTree, LayoutDividesAroundAFourPixelGutter) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float ratio;
        bool down;
        Rect rect;
        Rect first, second;
    } cases[] = {
        {"half down 200", 0.5f, true, {0, 0, 300, 200}, {0, 0, 300, 98}, {0, 102, 300, 98}},
        {"half across", 0.5f, false, {10, 20, 400, 100}, {10, 20, 198, 100}, {212, 20, 198, 100}},
        {"low ratio clamps", 0.05f, false, {0, 0, 100, 50}, {0, 0, 13, 50}, {17, 0, 83, 50}},
        {"high ratio clamps", 0.99f, true, {0, 0, 50, 100}, {0, 0, 50, 83}, {0, 87, 50, 13}},
        {"three pixels wide", 0.5f, false, {5, 0, 3, 10}, {5, 0, 0, 10}, {8, 0, 0, 10}},
        {"not a number", nan, false, {0, 0, 100, 10}, {0, 0, 0, 10}, {2, 0, 98, 10}},
        {"empty", 0.5f, true, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 2, 0, 0}},
        {"negative origin", 0.25f, true, {-10, -40, 8, 40}, {-10, -40, 8, 8}, {-10, -28, 8, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SplitTree t = split(pane(PaneId{1}), pane(PaneId{2}), c.ratio, c.down);
        EXPECT_EQ(layout(t, c.rect),
                  (std::vector<PaneRect>{{PaneId{1}, c.first}, {PaneId{2}, c.second}}));
        // Layout only reads the ratio. The isnan check is there because NaN never compares equal,
        // even to itself.
        EXPECT_TRUE(std::get<SplitPair>(t.node).ratio == c.ratio || std::isnan(c.ratio))
            << "the stored ratio is never changed";
    }
}

// Pane rects come depth-first, all of the first subtree before the second. The left 98×100 half is
// split down into heights 48 and 52.
TEST(SplitTree, LayoutListsPanesDepthFirst) {
    const SplitTree t =
        split(split(pane(PaneId{3}), pane(PaneId{4}), 0.5f, true), pane(PaneId{5}), 0.5f, false);
    const auto out = layout(t, {0, 0, 200, 100});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (PaneRect{PaneId{3}, {0, 0, 98, 48}}));
    EXPECT_EQ(out[1], (PaneRect{PaneId{4}, {0, 52, 98, 48}}));
    EXPECT_EQ(out[2], (PaneRect{PaneId{5}, {102, 0, 98, 100}}));
}

// Handles come parent first. A handle's path lists the 0/1 choices from the root, so the root's
// path is empty. Each grab strip is 10 pixels centred on the split: the root splits at x 100,
// giving 95 to 105. The right pair starts at 102, is 98 wide and splits at 151, giving 146.
TEST(SplitTree, HandlesComeInPreOrderWithPaths) {
    const SplitTree t = split(split(pane(PaneId{1}), pane(PaneId{2}), 0.5f, true),
                              split(pane(PaneId{3}), pane(PaneId{4}), 0.5f, false), 0.5f, false);
    std::vector<uint8_t> path;
    std::vector<SplitterHandle> out;
    paint_splitters(t, {0, 0, 200, 100}, path, out);
    // The path is pushed and popped during the walk, so the caller gets its vector back as it was.
    EXPECT_TRUE(path.empty()) << "path is restored";
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (SplitterHandle{{}, {95, 0, 10, 100}, {0, 0, 200, 100}, false}));
    EXPECT_EQ(out[1], (SplitterHandle{{0}, {0, 45, 98, 10}, {0, 0, 98, 100}, true}));
    EXPECT_EQ(out[2], (SplitterHandle{{1}, {146, 0, 10, 100}, {102, 0, 98, 100}, false}));

    std::vector<SplitterHandle> none;
    // A lone pane has no split, so it yields no handle.
    paint_splitters(pane(PaneId{9}), {0, 0, 10, 10}, path, none);
    EXPECT_TRUE(none.empty());
}

// The caller's path {1, 0} is the prefix of every handle's path. The grab strip stays centred on
// the split even when it pokes out past a narrow rect's left edge.
TEST(SplitTree, HandleStripNarrowsWithTheGutter) {
    // Below p = 2 the parts touch less: p = 1 leaves a 3-pixel gutter, p = 0 one of 2.
    const struct {
        uint32_t w;
        Rect grab;
    } cases[] = {{3, {-3, 0, 9, 7}}, {1, {-3, 0, 8, 7}}, {20, {5, 0, 10, 7}}};
    for (const auto& c : cases) {
        std::vector<uint8_t> path{1, 0};
        std::vector<SplitterHandle> out;
        paint_splitters(split(pane(PaneId{1}), pane(PaneId{2}), 0.5f, false), {0, 0, c.w, 7}, path,
                        out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].grab, c.grab) << "w=" << c.w;
        EXPECT_EQ(out[0].path, (std::vector<uint8_t>{1, 0}));
    }
}

// Two panes share id 2 here. The search returns the one in the first branch, the one holding tab
// 20.
TEST(SplitTree, FindPaneSearchesFirstBeforeSecond) {
    SplitTree t = split(
        pane(PaneId{1}, {DocumentId{10}}),
        split(pane(PaneId{2}, {DocumentId{20}}), pane(PaneId{2}, {DocumentId{30}}), 0.5f, true),
        0.5f, false);
    SplitPane* found = find_pane(t, PaneId{2});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tabs, std::vector<DocumentId>{DocumentId{20}});
    // The pointer leads into the tree itself, so the change shows through the const overload
    // below.
    found->tabs.push_back(DocumentId{21});  // mutable access into the tree
    EXPECT_EQ(find_pane(std::as_const(t), PaneId{2})->tabs,
              (std::vector<DocumentId>{DocumentId{20}, DocumentId{21}}));
    EXPECT_EQ(find_pane(t, PaneId{7}), nullptr);
}

// The target leaf becomes a down pair at ratio 0.5, keeping its tabs and active index. new_first
// puts the added pane above it. The parent's 0.3 ratio and the other side are untouched.
TEST(SplitTree, SplitPaneReplacesTheTargetBySplit) {
    for (bool new_first : {false, true}) {
        SplitTree t = split(pane(PaneId{1}, {DocumentId{10}}),
                            pane(PaneId{2}, {DocumentId{20}, DocumentId{21}}, 1), 0.3f, false);
        ASSERT_TRUE(
            split_pane(t, PaneId{2}, SplitPane{{DocumentId{30}}, PaneId{3}, 0}, true, new_first));
        const SplitTree old = pane(PaneId{2}, {DocumentId{20}, DocumentId{21}}, 1);
        const SplitTree added = pane(PaneId{3}, {DocumentId{30}});
        const SplitTree want = split(
            pane(PaneId{1}, {DocumentId{10}}),
            new_first ? split(added, old, 0.5f, true) : split(old, added, 0.5f, true), 0.3f, false);
        EXPECT_EQ(t, want) << "new_first=" << new_first;
    }
}

TEST(SplitTree, SplitPaneOfAMissingIdChangesNothing) {
    SplitTree t = split(pane(PaneId{1}, {DocumentId{10}}), pane(PaneId{2}), 0.5f, true);
    // The snapshot is taken with clone_split_tree so that the failed call can be compared with the
    // tree as it was.
    const SplitTree before = clone_split_tree(t);
    EXPECT_FALSE(split_pane(t, PaneId{9}, SplitPane{{}, PaneId{3}, 0}, false, false));
    EXPECT_EQ(t, before);
}

// An empty pane (one with no tabs) gives way to its sibling, which takes the pair's place. When
// both sides are empty the second side stays, and a lone empty root is kept. Inner pairs collapse
// first: split(1, 2), both empty, becomes pane 2, and then pane 3 replaces that pair in the
// parent.
TEST(SplitTree, CollapseRemovesEmptyPanesBottomUp) {
    const struct {
        const char* what;
        SplitTree tree;
        SplitTree want;
    } cases[] = {
        {"lone empty pane stays", pane(PaneId{1}), pane(PaneId{1})},
        {"empty first leaves second subtree",
         split(pane(PaneId{1}),
               split(pane(PaneId{2}, {DocumentId{20}}), pane(PaneId{3}, {DocumentId{30}}), 0.4f,
                     true),
               0.5f, false),
         split(pane(PaneId{2}, {DocumentId{20}}), pane(PaneId{3}, {DocumentId{30}}), 0.4f, true)},
        {"empty second leaves first",
         split(pane(PaneId{1}, {DocumentId{10}}), pane(PaneId{2}), 0.5f, false),
         pane(PaneId{1}, {DocumentId{10}})},
        {"two empty panes leave second", split(pane(PaneId{1}), pane(PaneId{2}), 0.5f, false),
         pane(PaneId{2})},
        {"nested empty pane goes first, then its parent is examined",
         split(split(pane(PaneId{1}), pane(PaneId{2}), 0.5f, true),
               pane(PaneId{3}, {DocumentId{30}}), 0.5f, false),
         pane(PaneId{3}, {DocumentId{30}})},
        {"nested collapse exposes an empty pane to its parent",
         split(pane(PaneId{5}, {DocumentId{50}}),
               split(pane(PaneId{1}, {DocumentId{10}}), pane(PaneId{2}), 0.5f, true), 0.6f, false),
         split(pane(PaneId{5}, {DocumentId{50}}), pane(PaneId{1}, {DocumentId{10}}), 0.6f, false)},
        {"full panes stay",
         split(pane(PaneId{1}, {DocumentId{10}}), pane(PaneId{2}, {DocumentId{20}}), 0.5f, false),
         split(pane(PaneId{1}, {DocumentId{10}}), pane(PaneId{2}, {DocumentId{20}}), 0.5f, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // collapse_split changes the tree in place, and each case is const, so it works on a
        // clone.
        SplitTree t = clone_split_tree(c.tree);
        collapse_split(t);
        EXPECT_EQ(t, c.want);
    }
}

TEST(SplitTree, CloneIsDeep) {
    const SplitTree original = split(pane(PaneId{1}, {DocumentId{10}, DocumentId{11}}, 1),
                                     pane(PaneId{2}, {DocumentId{20}}), 0.7f, true);
    SplitTree copy = clone_split_tree(original);
    EXPECT_EQ(copy, original);
    // Changing the copy's tabs and ratio must leave the original alone, which shows that panes and
    // pairs are not shared.
    find_pane(copy, PaneId{1})->tabs.clear();
    std::get<SplitPair>(copy.node).ratio = 0.2f;
    EXPECT_EQ(find_pane(original, PaneId{1})->tabs,
              (std::vector<DocumentId>{DocumentId{10}, DocumentId{11}}));
    EXPECT_EQ(std::get<SplitPair>(original.node).ratio, 0.7f);
}

}  // namespace
}  // namespace tsry
