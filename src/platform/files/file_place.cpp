/*
 * Takes an outside path apart into a folder and a name, and puts it into canonical form.
 * resolve_outside_path canonicalizes the whole path before splitting it, so a link at the end is
 * resolved. canonical_save_path splits first and canonicalizes only the folder, because the file
 * may not exist yet.
 */
#include "platform/files/file_place.h"

#include "platform/files/files.h"

namespace tsry {

std::optional<std::pair<std::string, std::string>> split_file_path(std::string_view path) {
    std::string folder = parent_folder(std::string(path));
    // "." is what a bare name has: not a path a dialog or a drop gives.
    if (folder.empty() || folder == "." || folder == path) return std::nullopt;
    std::optional<std::string> name = relative_path_below(path, folder);
    // A path whose name part is empty is rejected.
    if (!name || name->empty()) return std::nullopt;
    return std::make_pair(std::move(folder), std::move(*name));
}

std::optional<std::pair<std::string, std::string>> resolve_outside_path(std::string_view path) {
    auto canonical = canonical_path(std::string(path));
    if (!canonical) return std::nullopt;
    return split_file_path(*canonical);
}

std::optional<std::string> canonical_save_path(std::string_view path) {
    auto place = split_file_path(path);
    if (!place) return std::nullopt;
    auto folder = canonical_path(place->first);
    if (!folder) return std::nullopt;
    return join_path(*folder, place->second);
}

}  // namespace tsry
