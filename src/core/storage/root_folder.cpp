// Opening places beneath the root.
#include "core/storage/root_folder.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/files/beneath.h"

namespace tsry {

namespace {

IoError beneath_error(IoError e) {
    if (e.os_code && (*e.os_code == EXDEV || *e.os_code == ELOOP)) {
        return IoError::make(IoErrorKind::PermissionDenied, "Path leaves the workspace");
    }
    return e;
}

Result<FileHandle> open_place_path(const RootPlace& place, const std::string& relative, int flags) {
    auto root = open_root(place.root);
    if (!root) return Err{std::move(root).error()};
    auto opened = open_beneath(*root, relative, flags, BeneathLinks::Refuse);
    if (!opened) return Err{beneath_error(std::move(opened).error())};
    return std::move(*opened);
}

}  // namespace

Result<FileHandle> open_root(const std::string& canonical_root) {
    FileHandle root(::open(canonical_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.is_open()) return Err{IoError::from_errno(errno)};
    return root;
}

Result<OpenFolder> open_place_folder(const RootPlace& place, bool readable) {
    auto dir = open_place_path(place, place.folder, (readable ? O_RDONLY : O_PATH) | O_DIRECTORY);
    if (!dir) return Err{std::move(dir).error()};
    return OpenFolder{std::move(*dir), place.folder_path()};
}

Result<FileHandle> open_place(const RootPlace& place, int flags) {
    return open_place_path(place, place.relative(), flags);
}

}  // namespace tsry
