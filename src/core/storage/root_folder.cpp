// Opening places beneath the root.
#include "core/storage/root_folder.h"

namespace tsry {

namespace {

// Refusals that is_beneath_refusal recognises become the same PermissionDenied "Path leaves the
// workspace" the path rules give; every other error passes through unchanged.
IoError beneath_error(IoError e) {
    if (is_beneath_refusal(e)) {
        return IoError::make(IoErrorKind::PermissionDenied, "Path leaves the workspace");
    }
    return e;
}

Result<FileHandle> open_place_path(const RootPlace& place, const std::string& relative,
                                   BeneathOpen what) {
    // The root is opened afresh on each call and the place is opened beneath that handle with
    // links refused, so its absolute path is never used.
    auto root = open_folder(place.root);
    if (!root) return Err{std::move(root).error()};
    auto opened = open_beneath(*root, relative, what, BeneathLinks::Refuse);
    if (!opened) return Err{beneath_error(std::move(opened).error())};
    return std::move(*opened);
}

}  // namespace

Result<OpenFolder> open_place_folder(const RootPlace& place, FolderAccess access) {
    auto dir = open_place_path(
        place, place.folder,
        access == FolderAccess::Listing ? BeneathOpen::ListFolder : BeneathOpen::Folder);
    if (!dir) return Err{std::move(dir).error()};
    return OpenFolder{std::move(*dir), place.folder_path()};
}

Result<FileHandle> open_place(const RootPlace& place, BeneathOpen what) {
    // relative() joins folder and name: folder "notes", name "a.md" gives "notes/a.md"; an empty
    // folder gives just the name.
    return open_place_path(place, place.relative(), what);
}

}  // namespace tsry
