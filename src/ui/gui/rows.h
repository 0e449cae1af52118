// The row models of the side panels: the visible rows of the folder tree and
// the listed headings of the outline, with the outline's scroll stepping.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/markdown/markdown_index.h"
#include "core/storage/storage_backend.h"

namespace tsry {

// Listed folders of the tree, by workspace-relative folder path.
using FolderListings = std::map<std::string, std::vector<FolderEntry>>;

struct TreeRow {
    std::string path;     // the entry's path as listed
    bool is_dir = false;  // a folder
    uint64_t depth = 0;   // 0 for entries of the workspace root
    friend bool operator==(const TreeRow&, const TreeRow&) = default;
};

struct OutlineRow {
    uint64_t line = 0;  // 0-based line of the heading
    uint8_t level = 1;  // 1-6
    std::string text;
    friend bool operator==(const OutlineRow&, const OutlineRow&) = default;
};

// What the tree rows are computed from.
struct TreeView {
    const FolderListings& listings;
    const std::set<std::string>& expanded;
    uint64_t scroll = 0;  // first visible row
};

// Appends the visible rows of folder (from the scroll position on) until
// rows holds max; counter counts every row passed, kept or not.
void tree_rows(const TreeView& tree, std::string_view folder, uint64_t depth, uint64_t& counter,
               std::vector<TreeRow>& rows, size_t max);

// Rows under a folder (0 when it has not been listed).
uint64_t tree_visible_rows(const TreeView& tree, std::string_view folder);

// Headings from start on, skipping the children of collapsed ones.
std::vector<OutlineRow> outline_rows(const MarkdownIndex& index, uint64_t start,
                                     const std::set<uint64_t>& collapsed, size_t max);

// Moves the outline's start line by steps headings (negative: up).
void scroll_outline(uint64_t& outline_scroll, const MarkdownIndex& index, int32_t steps);

}  // namespace tsry
