/*
 * Keeps the tree's expanded folders, folder listings and queued relistings in step with a folder
 * being moved or removed. A folder and every key at or under it are either renamed to the new
 * place or dropped. Calls naming the root do nothing, so the root's own entries always survive.
 */
#include "ui/workspace/workspace_tree.h"

#include "core/storage/workspace_path.h"
#include "ui/state/app.h"
#include "ui/workspace/workspace.h"

namespace tsry {

namespace {

// path (at or under from) with from's components replaced by to.
std::string moved_path(std::string_view path, size_t from_names, std::string_view to) {
    // The first from_names components are replaced by to. With path "a/b/c", from "a/b" (two
    // names) and to "x", the result is "x/c".
    const RelativePath p = parse_relative_path(path);
    std::string out = folder_key(to);
    for (size_t i = from_names; i < p.names.size(); ++i) {
        out.push_back('/');
        out.append(p.names[i]);
    }
    return out;
}

// A root base never matches, so the root's "." entries are never caught.
bool inside(std::string_view path, std::string_view base) {
    return !names_root(base) && path_at_or_under(path, base);
}

}  // namespace

void move_tree_folders(WorkspaceState& w, std::string_view from, std::string_view to) {
    if (names_root(from) || names_root(to)) return;
    const size_t from_names = parse_relative_path(from).names.size();

    // Moved keys are collected first and inserted after the loop. This keeps the loop still
    // walking the container from meeting them again.
    std::vector<std::string> expanded;
    for (auto it = w.expanded_folders.begin(); it != w.expanded_folders.end();) {
        if (!inside(*it, from)) {
            ++it;
            continue;
        }
        expanded.push_back(moved_path(*it, from_names, to));
        it = w.expanded_folders.erase(it);
    }
    w.expanded_folders.insert(expanded.begin(), expanded.end());

    std::vector<std::pair<std::string, std::vector<FolderEntry>>> listings;
    for (auto it = w.folder_listings.begin(); it != w.folder_listings.end();) {
        if (!inside(it->first, from)) {
            ++it;
            continue;
        }
        // Entry paths inside a listing are rewritten too, not only the key under which the listing
        // is stored.
        std::vector<FolderEntry> entries = std::move(it->second);
        for (FolderEntry& e : entries) e.path = moved_path(e.path, from_names, to);
        listings.emplace_back(moved_path(it->first, from_names, to), std::move(entries));
        it = w.folder_listings.erase(it);
    }
    for (auto& [key, entries] : listings) w.folder_listings[key] = std::move(entries);
}

void forget_tree_folders(WorkspaceState& w, std::string_view path) {
    if (names_root(path)) return;
    std::erase_if(w.expanded_folders, [&](const std::string& f) { return inside(f, path); });
    std::erase_if(w.folder_listings, [&](const auto& entry) { return inside(entry.first, path); });
    std::erase_if(w.listings_again, [&](const std::string& f) { return inside(f, path); });
}

}  // namespace tsry
