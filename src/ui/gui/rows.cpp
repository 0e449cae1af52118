#include "ui/gui/rows.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/storage/workspace_path.h"

namespace tsry {
namespace {

// A path written the one way the listings write it: names joined by "/",
// or "." for the root. Equal plain paths are equal as strings, so only
// other spellings ("a/", "./a", "a//b") need comparing by components.
bool plain(std::string_view path) {
    if (path == ".") return true;
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name.find('\\') != std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}

// The tree's inputs with what one walk needs to know about their spelling.
struct Walk {
    const TreeView& tree;
    bool odd_expanded = false;  // some expanded folder is not written plainly
    bool odd_listings = false;  // some listed folder is not written plainly
};

Walk walk_of(const TreeView& tree) {
    Walk w{tree};
    for (const std::string& p : tree.expanded) w.odd_expanded = w.odd_expanded || !plain(p);
    for (const auto& [p, entries] : tree.listings) w.odd_listings = w.odd_listings || !plain(p);
    return w;
}

const std::vector<FolderEntry>* listing_of(const Walk& w, std::string_view folder) {
    const auto it = w.tree.listings.find(std::string(folder));
    if (it != w.tree.listings.end()) return &it->second;
    if (w.odd_listings || !plain(folder))
        for (const auto& [p, entries] : w.tree.listings)
            if (same_path(p, folder)) return &entries;
    return nullptr;
}

// The entry is an expanded folder whose rows follow it. A listing should
// never hold its own folder, but one that did must not recurse forever.
bool opens_below(const Walk& w, std::string_view folder, const FolderEntry& entry) {
    if (!entry.is_dir || same_path(entry.path, folder)) return false;
    if (w.tree.expanded.count(entry.path) != 0) return true;
    if (!w.odd_expanded && plain(entry.path)) return false;
    for (const std::string& p : w.tree.expanded)
        if (same_path(p, entry.path)) return true;
    return false;
}

void walk_rows(const Walk& w, std::string_view folder, uint64_t depth, uint64_t& counter,
               std::vector<TreeRow>& rows, size_t max) {
    if (rows.size() >= max) return;
    // An expanded folder contributes nothing until its listing arrives.
    const std::vector<FolderEntry>* listing = listing_of(w, folder);
    if (listing == nullptr) return;
    for (const FolderEntry& entry : *listing) {
        if (counter >= w.tree.scroll) rows.push_back(TreeRow{entry.path, entry.is_dir, depth});
        ++counter;
        if (rows.size() >= max) return;
        if (opens_below(w, folder, entry)) {
            walk_rows(w, entry.path, depth + 1, counter, rows, max);
            if (rows.size() >= max) return;
        }
    }
}

uint64_t walk_count(const Walk& w, std::string_view folder) {
    const std::vector<FolderEntry>* listing = listing_of(w, folder);
    if (listing == nullptr) return 0;
    uint64_t total = 0;
    for (const FolderEntry& entry : *listing) {
        total += 1;
        if (opens_below(w, folder, entry)) total += walk_count(w, entry.path);
    }
    return total;
}

}  // namespace

void tree_rows(const TreeView& tree, std::string_view folder, uint64_t depth, uint64_t& counter,
               std::vector<TreeRow>& rows, size_t max) {
    walk_rows(walk_of(tree), folder, depth, counter, rows, max);
}

uint64_t tree_visible_rows(const TreeView& tree, std::string_view folder) {
    return walk_count(walk_of(tree), folder);
}

std::vector<OutlineRow> outline_rows(const MarkdownIndex& index, uint64_t start,
                                     const std::set<uint64_t>& collapsed, size_t max) {
    std::vector<OutlineRow> rows;
    const HeadingMap& headings = index.headings;
    while (rows.size() < max) {
        const auto h = headings.lower_bound(start);
        if (h == headings.end()) break;
        const uint64_t line = h->first;
        const uint8_t level = std::clamp<uint8_t>(h->second.level, 1, 6);
        rows.push_back(OutlineRow{line, level, h->second.text});
        if (line == std::numeric_limits<uint64_t>::max()) break;
        if (collapsed.count(line) == 0) {
            start = line + 1;
            continue;
        }
        // A collapsed heading hides everything up to the next heading of
        // its own or a higher level; without one it runs to the end.
        std::optional<uint64_t> next;
        for (uint8_t l = 1; l <= level; ++l) {
            const LevelMap& map = index.by_level[l - 1];
            const auto it = map.lower_bound(line + 1);
            if (it != map.end()) next = std::min(next.value_or(it->first), it->first);
        }
        if (!next) break;
        start = *next;
    }
    return rows;
}

void scroll_outline(uint64_t& outline_scroll, const MarkdownIndex& index, int32_t steps) {
    if (steps == 0 || steps == std::numeric_limits<int32_t>::min()) return;
    // One wheel event moves at most this many headings.
    constexpr int64_t kMaxSteps = 10'000;
    const int64_t clamped = std::clamp<int64_t>(steps, -kMaxSteps, kMaxSteps);
    const HeadingMap& headings = index.headings;
    const size_t count = headings.size();
    if (count == 0) return;
    // Heading positions instead of one lookup per step: the walk stops at
    // the first or last heading on its own.
    const uint64_t moves = static_cast<uint64_t>(clamped < 0 ? -clamped : clamped);
    if (clamped > 0) {
        if (outline_scroll == std::numeric_limits<uint64_t>::max()) return;
        const size_t next = headings.lower_bound_pos(outline_scroll + 1);
        if (next >= count) return;
        const uint64_t target = std::min<uint64_t>(uint64_t{next} + moves - 1, count - 1);
        outline_scroll = headings.at_pos(static_cast<size_t>(target)).first;
    } else {
        const size_t below = headings.lower_bound_pos(outline_scroll);  // headings < scroll
        if (below == 0) return;
        const uint64_t target = uint64_t{below} - std::min<uint64_t>(moves, below);
        outline_scroll = headings.at_pos(static_cast<size_t>(target)).first;
    }
}

}  // namespace tsry
