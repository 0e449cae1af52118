// list_dir.
#include "core/storage/listing.h"

#include "core/storage/folder_storage.h"
#include "core/storage/root_folder.h"
#include "core/storage/workspace_path.h"

namespace tsry {

std::vector<FolderEntry> read_dir_entries(const std::vector<RawDirEntry>& raw,
                                          std::string_view listed_relative) {
    // The prefix is the listed folder's path, cleaned and then given a trailing slash unless it is
    // empty, so the root's entries come out as bare names and those of "notes" as "notes/x.md".
    std::string prefix = clean_relative_path(parse_relative_path(listed_relative));
    if (!prefix.empty()) prefix.push_back('/');
    std::vector<FolderEntry> entries;
    entries.reserve(raw.size());
    for (const RawDirEntry& item : raw) {
        if (!names_are_addressable(item.name)) continue;
        entries.push_back(FolderEntry{prefix + item.name, item.is_dir});
    }
    return entries;
}

namespace {

Result<RootPlace> place_of_folder(const std::string& root, std::string_view relative) {
    // Only a path naming the root skips place_followed_path; the root is then placed from its
    // canonical path alone.
    if (!names_root(relative)) return place_followed_path(root, relative);
    auto canonical = canonical_path(root);
    if (!canonical) return Err{std::move(canonical).error()};
    return RootPlace{std::move(*canonical), {}, {}, std::nullopt};
}

}  // namespace

Result<std::vector<FolderEntry>> FolderStorage::list_dir(std::string_view relative) const {
    auto place = place_of_folder(root_, relative);
    if (!place) return Err{std::move(place).error()};
    // A place found missing fails here with its stored error, before anything is opened.
    if (place->missing) return Err{std::move(*place->missing)};
    // Through a link inside the root, the folder it points to.
    auto folder = open_place(*place, BeneathOpen::ListFolder);
    if (!folder) return Err{std::move(folder).error()};
    auto raw = read_folder(std::move(*folder));
    if (!raw) return Err{std::move(raw).error()};
    // Entry paths are built from relative as the caller gave it, not from the place it resolved
    // to, so a folder reached through a link keeps the caller's path.
    return read_dir_entries(*raw, relative);
}

}  // namespace tsry
