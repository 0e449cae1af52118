// Split trees written in tests the way they nest: pane_node({DocumentId{1}, DocumentId{3}},
// PaneId{2}) is pane 2 with documents 1 and 3 as its tabs, split_node(a, b, 0.5f, false) puts a
// left of b (down: a above b).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/gui/split_tree.h"

namespace tsry {

inline SplitTree pane_node(std::vector<DocumentId> tabs, PaneId id, uint64_t active = 0) {
    return SplitTree{SplitPane{std::move(tabs), id, active}};
}

inline SplitTree split_node(SplitTree first, SplitTree second, float ratio, bool down) {
    return SplitTree{SplitPair(std::move(first), std::move(second), ratio, down)};
}

}  // namespace tsry
