// list_dir.
#include "core/storage/listing.h"

#include "core/storage/folder_storage.h"
#include "core/storage/workspace_path.h"

namespace tsry {

std::vector<FolderEntry> read_dir_entries(const std::vector<RawDirEntry>& raw,
                                          std::string_view listed_relative) {
    std::string prefix = clean_relative_path(parse_relative_path(listed_relative));
    if (!prefix.empty()) prefix.push_back('/');
    std::vector<FolderEntry> entries;
    entries.reserve(raw.size());
    for (const RawDirEntry& item : raw) {
        if (item.name.find('\\') != std::string::npos) continue;
        entries.push_back(FolderEntry{prefix + item.name, item.is_dir});
    }
    return entries;
}

Result<std::vector<FolderEntry>> FolderStorage::list_dir(std::string_view relative) const {
    auto folder =
        names_root(relative) ? canonical_path(root_) : resolve_workspace_path(root_, relative);
    if (!folder) return Err{std::move(folder).error()};
    auto raw = read_folder(*folder);
    if (!raw) return Err{std::move(raw).error()};
    return read_dir_entries(*raw, relative);
}

}  // namespace tsry
