// The workspace's file operations: rename or move, create, and delete (to
// the trash), each made relative to folders opened beneath the root.
#include "core/storage/folder_storage.h"
#include "core/storage/root_folder.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "platform/trash/trash.h"

namespace tsry {

namespace {

IoError name_taken() {
    return IoError::make(IoErrorKind::AlreadyExists, "A file with that name already exists");
}

// Whether the entries name in folder and other_name in other_folder are one
// item (its volume and its number there), links not followed. A file system
// that compares names without case (Windows) finds the item itself at
// "Note.md" when "note.md" is renamed so; its names are not compared here,
// the file system alone knows how it compares them.
bool same_item(const FileHandle& folder, const std::string& name, const FileHandle& other_folder,
               const std::string& other_name) {
    auto a = identity_at(folder, name);
    auto b = identity_at(other_folder, other_name);
    return a && b && a->volume == b->volume && a->index == b->index;
}

}  // namespace

Status<> FolderStorage::rename(std::string_view from, std::string_view to) const {
    auto target = place_workspace_path(root_, to);
    if (!target) return Err{std::move(target).error()};
    auto to_folder = open_place_folder(*target, FolderAccess::Items);
    if (!to_folder) return Err{std::move(to_folder).error()};
    // A link at the target is taken as the name, whatever it points to.
    const bool taken = item_info_at(to_folder->dir, target->name, AtLink::Stay).ok();
    auto source = place_workspace_path(root_, from);
    if (!source) return Err{taken ? name_taken() : std::move(source).error()};
    auto from_folder = open_place_folder(*source, FolderAccess::Items);
    if (!from_folder) return Err{taken ? name_taken() : std::move(from_folder).error()};
    // What is at the new name may be the item itself (a change of case
    // only); anything else there is never replaced.
    if (taken && !same_item(to_folder->dir, target->name, from_folder->dir, source->name)) {
        return Err{name_taken()};
    }
    // No-replace rename: an item that appeared at the target since the check
    // above is never overwritten.
    auto moved = rename_no_replace_at(from_folder->dir, source->name, to_folder->dir, target->name);
    if (!moved && moved.error().kind == IoErrorKind::AlreadyExists) return Err{name_taken()};
    return moved;
}

Status<> FolderStorage::create(std::string_view relative, NewItem item) const {
    auto place = place_workspace_path(root_, relative);
    if (!place) return Err{std::move(place).error()};
    auto folder = open_place_folder(*place, FolderAccess::Items);
    if (!folder) return Err{std::move(folder).error()};
    if (item == NewItem::Folder) return create_folder_at(folder->dir, place->name);
    auto file = create_new_file_at(folder->dir, place->name);
    if (!file) return Err{std::move(file).error()};
    return sync_file(*file);
}

Status<> FolderStorage::delete_path(std::string_view relative) const {
    auto place = place_workspace_path(root_, relative);
    if (!place) return Err{std::move(place).error()};
    auto folder = open_place_folder(*place, FolderAccess::Items);
    if (!folder) return Err{std::move(folder).error()};
    return move_to_trash(*folder, place->name);
}

}  // namespace tsry
