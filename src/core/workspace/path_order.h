// The order of workspace-relative paths: component by component, each
// component compared by its bytes. Everything inside a folder "a" therefore
// sorts before a sibling "a.md", which plain string comparison would not do
// ("/" sorts after ".").
#pragma once

#include <string_view>

#include "core/storage/storage_backend.h"

namespace tsry {

// Three-way comparison in path order: negative, zero or positive. "/" and
// "\" separate components; empty components (doubled or trailing
// separators) are ignored.
int compare_paths(std::string_view a, std::string_view b);

// Strict weak order for sorting paths.
inline bool path_less(std::string_view a, std::string_view b) {
    return compare_paths(a, b) < 0;
}

// The folder-tree order: folders before files, each group in path order.
bool compare_tree_entries(const FolderEntry& a, const FolderEntry& b);

}  // namespace tsry
