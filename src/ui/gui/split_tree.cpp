// Split-pane layout: laying the tree out, listing its gutters, splitting and
// collapsing panes.
#include "ui/gui/split_tree.h"

#include <utility>

#include "base/check.h"
#include "render/canvas/saturate.h"

namespace tsry {

// Each child is moved onto the heap here, so first and second are never null once a SplitPair
// exists.
SplitPair::SplitPair(SplitTree first_node, SplitTree second_node, float ratio_, bool down_)
    : first(std::make_unique<SplitTree>(std::move(first_node))),
      second(std::make_unique<SplitTree>(std::move(second_node))),
      ratio(ratio_),
      down(down_) {}

// Copies each child through SplitTree's own copy, which in turn copies any nested SplitPair with
// this constructor, so the whole subtree is duplicated and no child is shared with o.
SplitPair::SplitPair(const SplitPair& o)
    : first(std::make_unique<SplitTree>(*o.first)),
      second(std::make_unique<SplitTree>(*o.second)),
      ratio(o.ratio),
      down(o.down) {}

SplitPair& SplitPair::operator=(const SplitPair& o) {
    // The full copy is built before the move-assignment, so *this changes only once the copy is
    // complete; the self test skips a needless deep copy.
    if (this != &o) *this = SplitPair(o);
    return *this;
}

SplitPair::~SplitPair() = default;

bool operator==(const SplitPair& a, const SplitPair& b) {
    // Bitwise-equal NaN ratios count as equal so a copied tree equals its source.
    const bool same_ratio = a.ratio == b.ratio || (a.ratio != a.ratio && b.ratio != b.ratio);
    // Children are compared by value, recursively, not by pointer, so two separately built trees
    // of the same shape compare equal.
    return same_ratio && a.down == b.down && *a.first == *b.first && *a.second == *b.second;
}

// Example: ratio 0.5 across a width of 1000 gives p = 500, first.w = 498, second.x = x + 502 and
// second.w = 498, leaving a 4-pixel gutter. A ratio of 0.1 is raised to 0.15, giving p = 150.
SplitParts split_rect(const SplitPair& split, Rect rect) {
    float r = split.ratio;  // NaN passes both tests and stays NaN
    if (r < 0.15f) r = 0.15f;
    if (r > 0.85f) r = 0.85f;
    const uint32_t size = split.down ? rect.h : rect.w;
    const uint32_t p = saturating_cast<uint32_t>(r * static_cast<float>(size));
    // The arithmetic runs in int64 so p - 2 and rect.h - p - 2 can go negative without wrapping,
    // as they would in uint32; the clamps then bound them.
    const int64_t p64 = p;
    SplitParts parts{rect, rect, p};
    if (split.down) {
        parts.first.h = clamp_len(p64 - 2);
        parts.second.y = clamp_coord(int64_t{rect.y} + p64 + 2);
        parts.second.h = clamp_len(int64_t{rect.h} - p64 - 2);
    } else {
        parts.first.w = clamp_len(p64 - 2);
        parts.second.x = clamp_coord(int64_t{rect.x} + p64 + 2);
        parts.second.w = clamp_len(int64_t{rect.w} - p64 - 2);
    }
    return parts;
}

// Depth first, first child before second, so the first pane with a duplicate id wins.
SplitPane* find_pane(SplitTree& node, PaneId pane_id) {
    if (auto* pane = std::get_if<SplitPane>(&node.node)) {
        return pane->pane_id == pane_id ? pane : nullptr;
    }
    auto& split = std::get<SplitPair>(node.node);
    if (SplitPane* hit = find_pane(*split.first, pane_id)) return hit;
    return find_pane(*split.second, pane_id);
}

const SplitPane* find_pane(const SplitTree& node, PaneId pane_id) {
    // find_pane only reads the tree, so the const tree is never written through the cast.
    return find_pane(const_cast<SplitTree&>(node), pane_id);
}

// Panes are appended in the same first-before-second order that find_pane searches.
void layout_splits(const SplitTree& node, Rect rect, std::vector<PaneRect>& out) {
    if (const auto* pane = std::get_if<SplitPane>(&node.node)) {
        out.push_back(PaneRect{pane->pane_id, rect});
        return;
    }
    const auto& split = std::get<SplitPair>(node.node);
    const SplitParts parts = split_rect(split, rect);
    layout_splits(*split.first, parts.first, out);
    layout_splits(*split.second, parts.second, out);
}

void paint_splitters(const SplitTree& node, Rect rect, std::vector<uint8_t>& path,
                     std::vector<SplitterHandle>& out) {
    const auto* split = std::get_if<SplitPair>(&node.node);
    if (split == nullptr) return;
    const SplitParts parts = split_rect(*split, rect);
    // start is where the first part ends (p - 2), or 0 when p is below 2.
    const int64_t start = parts.p >= 2 ? int64_t{parts.p} - 2 : 0;
    // The handle copies path before this node's own 0 or 1 is pushed, so its path leads to this
    // split and not into a child.
    SplitterHandle handle{path, rect, rect, split->down};
    if (split->down) {
        const int64_t gutter = int64_t{parts.second.y} - rect_bottom(parts.first);
        // Example: rect.y = 0, p = 500 gives a gutter from 498 to 502, so grab.y = 495 and grab.h
        // = 10: 3 pixels either side of the 4-pixel gutter.
        handle.grab.y = clamp_coord(int64_t{rect.y} + start - 3);
        handle.grab.h = clamp_len(gutter + 6);
    } else {
        const int64_t gutter = int64_t{parts.second.x} - rect_right(parts.first);
        handle.grab.x = clamp_coord(int64_t{rect.x} + start - 3);
        handle.grab.w = clamp_len(gutter + 6);
    }
    out.push_back(std::move(handle));
    path.push_back(0);
    paint_splitters(*split->first, parts.first, path, out);
    // Overwriting the last step rather than pushing again keeps path one entry deeper than this
    // node while the second child is visited.
    path.back() = 1;
    paint_splitters(*split->second, parts.second, path, out);
    path.pop_back();
}

bool split_pane(SplitTree& node, PaneId target, SplitPane new_pane, bool down, bool new_first) {
    if (auto* split = std::get_if<SplitPair>(&node.node)) {
        // new_pane is copied into the first search, because if that search fails it is still
        // needed for the second; only the last attempt receives it by move.
        if (split_pane(*split->first, target, new_pane, down, new_first)) return true;
        return split_pane(*split->second, target, std::move(new_pane), down, new_first);
    }
    auto& pane = std::get<SplitPane>(node.node);
    if (pane.pane_id != target) return false;
    // The pane is moved out before node.node is reassigned, since that assignment destroys the
    // pane it refers to.
    SplitTree old{std::move(pane)};
    SplitTree added{std::move(new_pane)};
    node.node = new_first ? SplitPair(std::move(added), std::move(old), 0.5f, down)
                          : SplitPair(std::move(old), std::move(added), 0.5f, down);
    return true;
}

void collapse_split(SplitTree& node) {
    auto* split = std::get_if<SplitPair>(&node.node);
    if (split == nullptr) return;
    // Children collapse first, so nested empties fold upward: split(empty A, split(empty B, C))
    // becomes C in one call.
    collapse_split(*split->first);
    collapse_split(*split->second);
    auto empty_pane = [](const SplitTree& t) {
        const auto* pane = std::get_if<SplitPane>(&t.node);
        return pane != nullptr && pane->tabs.empty();
    };
    std::unique_ptr<SplitTree> survivor;
    // When both children are empty panes this test matches first, so the second survives.
    if (empty_pane(*split->first)) {
        survivor = std::move(split->second);
    } else if (empty_pane(*split->second)) {
        survivor = std::move(split->first);
    } else {
        return;
    }
    // Move the survivor out before the assignment destroys the old node.
    SplitTree kept = std::move(*survivor);
    node = std::move(kept);
}

SplitTree clone_split_tree(const SplitTree& node) {
    // Copying the variant copies a SplitPair through its deep copy constructor.
    return node;
}

}  // namespace tsry
