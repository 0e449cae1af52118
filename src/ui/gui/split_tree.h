// SplitTree: the pane layout. Every inner node splits its rectangle in two,
// side by side or one above the other, at a ratio the user can drag; every
// leaf is a pane with its own tab list.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "render/canvas/rect.h"
#include "ui/gui/ids.h"

namespace tsry {

struct SplitTree;

// A leaf: one pane showing one document out of its tabs.
struct SplitPane {
    std::vector<DocumentId> tabs;  // document ids in tab order; may be empty
    PaneId pane_id{};              // unique in the tree, from the application's id counter
    uint64_t active = 0;           // index into tabs of the active tab

    friend bool operator==(const SplitPane&, const SplitPane&) = default;
};

// An inner node. Owns both children; copying copies the whole subtree.
struct SplitPair {
    std::unique_ptr<SplitTree> first;   // left or upper part; never null
    std::unique_ptr<SplitTree> second;  // right or lower part; never null
    float ratio = 0.5f;                 // share of first; clamped to 0.15-0.85 when used
    bool down = false;                  // true: first above second; false: first left of second

    SplitPair(SplitTree first_node, SplitTree second_node, float ratio, bool down);
    SplitPair(const SplitPair& other);
    SplitPair(SplitPair&&) noexcept = default;
    SplitPair& operator=(const SplitPair& other);
    SplitPair& operator=(SplitPair&&) noexcept = default;
    ~SplitPair();

    friend bool operator==(const SplitPair& a, const SplitPair& b);
};

struct SplitTree {
    using Pane = SplitPane;
    using Split = SplitPair;

    std::variant<Pane, Split> node;

    friend bool operator==(const SplitTree&, const SplitTree&) = default;
};

// One draggable split gutter of the current frame.
struct SplitterHandle {
    std::vector<uint8_t> path;  // from the root to the split: 0 = first, 1 = second
    Rect grab;                  // the 10-pixel strip centred on the gutter, across the split
    Rect bounds;                // the rectangle of the whole split node
    bool down = false;          // the split's down

    friend bool operator==(const SplitterHandle&, const SplitterHandle&) = default;
};

// A laid-out pane: its id and its rectangle.
struct PaneRect {
    PaneId pane_id{};  // the pane's id
    Rect rect;         // where it is painted

    friend bool operator==(const PaneRect&, const PaneRect&) = default;
};

// The two parts of a split's rectangle, with a 4-pixel gutter centred on
// trunc(ratio × extent); the ratio clamped to 0.15-0.85 (NaN gives 0).
struct SplitParts {
    Rect first;   // left or upper part
    Rect second;  // right or lower part
    uint32_t p;   // the split position from the rectangle's start, in pixels
};
SplitParts split_rect(const SplitPair& split, Rect rect);

// The first pane with that id, depth first, first before second; null if none.
SplitPane* find_pane(SplitTree& node, PaneId pane_id);
const SplitPane* find_pane(const SplitTree& node, PaneId pane_id);

// Appends (pane id, rect) for every pane in depth-first order.
void layout_splits(const SplitTree& node, Rect rect, std::vector<PaneRect>& out);

// Appends one handle per split, in pre-order. path is the way to node; it is
// restored before returning.
void paint_splitters(const SplitTree& node, Rect rect, std::vector<uint8_t>& path,
                     std::vector<SplitterHandle>& out);

// Turns the target pane into a split (ratio 0.5) of the old pane and
// new_pane, new_pane first when new_first. False, changing nothing, when no
// pane has the target id.
bool split_pane(SplitTree& node, PaneId target, SplitPane new_pane, bool down, bool new_first);

// Bottom up, replaces each split that has a tab-less pane as a child by its
// other child (the second when both are empty). A lone pane stays.
void collapse_split(SplitTree& node);

// A deep copy.
SplitTree clone_split_tree(const SplitTree& node);

}  // namespace tsry
