// write_atomically and save_if_unchanged.
#include "core/storage/atomic_write.h"

#include <thread>

#include "core/storage/folder_storage.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"

namespace tsry {

Status<> replace_with_temp_file(const TempFile& temp, const std::string& target) {
    auto existing = file_info(target);
    if (existing && existing->read_only) return Err{IoError::from_errno(EACCES)};
    return rename_replacing(temp.path, target);
}

namespace {

// The temporary file takes over the target's permission bits and, where we
// may set it, its owner (a file saved by another user keeps its owner); a new
// file gets what a plain create would have given it.
Status<> give_target_attributes(const TempFile& temp, const std::string& target) {
    auto existing = file_info(target);
    if (!existing) return set_mode(temp.file, new_file_mode());
    // Owner first: changing it clears set-id bits that the mode restores.
    keep_owner(temp.file, *existing);
    return set_mode(temp.file, existing->mode);
}

// Steps 3 to 8 once the temporary file exists; the caller removes it on failure.
Status<> fill_and_replace(TempFile& temp, const std::string& target, const Rope& text,
                          const AtomicWriteSteps& steps) {
    Status<> written = ok_unit();
    text.for_each_chunk([&](const RopeChunk& chunk) {
        written = steps.write(temp, chunk.text);
        return written.ok();
    });
    if (!written) return written;
    if (auto st = sync_file(temp.file); !st) return st;

    // Only now, with the text on the disk, may others read it. The mode and
    // owner change reaches the disk with the folder's sync after the rename.
    if (auto st = give_target_attributes(temp, target); !st) return st;

    Status<> replaced = steps.replace(temp, target);
    for (int repeat = 0; repeat < kReplaceRepeats && !replaced &&
                         replaced.error().kind == IoErrorKind::PermissionDenied;
         ++repeat) {
        steps.wait(std::chrono::milliseconds(10) * (1 << repeat));
        replaced = steps.replace(temp, target);
    }
    return replaced;
}

}  // namespace

Status<> write_atomically_under(const std::string& root, std::string_view relative,
                                const Rope& text, const AtomicWriteSteps& steps) {
    auto resolved = resolve_save_path(root, relative);
    if (!resolved) return Err{std::move(resolved).error()};
    const std::string& target = resolved->absolute;
    std::string folder = parent_folder(target);

    auto created = create_temp_file(folder, steps.temp_names);
    if (!created) return Err{std::move(created).error()};
    TempFile temp = std::move(*created);

    if (auto st = fill_and_replace(temp, target, text, steps); !st) {
        (void)remove_file(temp.path);
        return st;
    }
    temp.file.close();
    // The rename is only durable once the folder's entries reach the disk.
    return sync_folder(folder);
}

Status<> FolderStorage::write_atomically(std::string_view relative, const Rope& text) const {
    return write_atomically_under(root_, relative, text);
}

Result<SaveCheck> FolderStorage::save_if_unchanged(std::string_view relative, const Rope& new_text,
                                                   const Rope& expected) const {
    // The file read and compared is the one written: through a link, its target.
    auto resolved = resolve_save_path(root_, relative);
    if (!resolved) return Err{std::move(resolved).error()};
    auto disk = load_blocking(*this, resolved->relative);
    if (!disk) return Err{std::move(disk).error()};
    if (!(*disk == expected)) return SaveCheck{std::move(*disk)};
    if (auto st = write_atomically(resolved->relative, new_text); !st) {
        return Err{std::move(st).error()};
    }
    return SaveCheck{};
}

}  // namespace tsry
