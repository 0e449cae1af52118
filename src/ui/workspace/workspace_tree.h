// The tree's folder state after a folder is moved or removed: the listings
// and the expanded flags of the folder and everything below it follow it, so
// the relisting after the operation never asks for folders that are gone.
#pragma once

#include <string_view>

namespace tsry {

struct WorkspaceState;

// The listings and expanded flags at or under from move to the same places
// under to; the listed entries' paths move with them.
void move_tree_folders(WorkspaceState& w, std::string_view from, std::string_view to);

// The listings and expanded flags at or under the path are dropped (the
// root's expanded flag stays).
void forget_tree_folders(WorkspaceState& w, std::string_view path);

}  // namespace tsry
