// The workspace's file operations: rename or move, create, and delete (to
// the trash).
#include "core/storage/folder_storage.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "platform/trash/trash.h"

namespace tsry {

namespace {

IoError name_taken() {
    return IoError::make(IoErrorKind::AlreadyExists, "A file with that name already exists");
}

}  // namespace

Status<> FolderStorage::rename(std::string_view from, std::string_view to) const {
    auto target = resolve_workspace_path(root_, to);
    if (!target) return Err{std::move(target).error()};
    if (file_info(*target)) return Err{name_taken()};
    auto source = resolve_workspace_path(root_, from);
    if (!source) return Err{std::move(source).error()};
    // No-replace rename: an item that appeared at the target since the check
    // above is never overwritten.
    auto moved = rename_no_replace(*source, *target);
    if (!moved && moved.error().kind == IoErrorKind::AlreadyExists) return Err{name_taken()};
    return moved;
}

Status<> FolderStorage::create(std::string_view relative, bool is_folder) const {
    auto target = resolve_workspace_path(root_, relative);
    if (!target) return Err{std::move(target).error()};
    if (is_folder) return create_folder(*target);
    auto file = create_new_file(*target);
    if (!file) return Err{std::move(file).error()};
    return sync_file(*file);
}

Status<> FolderStorage::delete_path(std::string_view relative) const {
    auto target = resolve_workspace_path(root_, relative);
    if (!target) return Err{std::move(target).error()};
    return move_to_trash(*target);
}

}  // namespace tsry
