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

// Steps 3 to 8 once the temporary file exists; the caller removes it on failure.
Status<> fill_and_replace(TempFile& temp, const std::string& target, const Rope& text,
                          const AtomicWriteSteps& steps) {
    Status<> written = ok_unit();
    text.for_each_chunk([&](const RopeChunk& chunk) {
        written = write_all(temp.file, chunk.text);
        return written.ok();
    });
    if (!written) return written;

    // The target's permission bits (and owner, where we may set it) carry
    // over, before the flush so that the flush covers them too.
    if (auto existing = file_info(target)) {
        // Owner first: changing it clears set-id bits that the mode restores.
        keep_owner(temp.file, *existing);
        if (auto st = set_mode(temp.file, existing->mode); !st) return st;
    }
    if (auto st = sync_file(temp.file); !st) return st;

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
    auto target = resolve_workspace_path(root, relative);
    if (!target) return Err{std::move(target).error()};
    std::string folder = parent_folder(*target);

    auto created = create_temp_file(folder, steps.temp_names);
    if (!created) return Err{std::move(created).error()};
    TempFile temp = std::move(*created);

    if (auto st = fill_and_replace(temp, *target, text, steps); !st) {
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
    auto disk = load_blocking(*this, relative);
    if (!disk) return Err{std::move(disk).error()};
    if (!(*disk == expected)) return SaveCheck{std::move(*disk)};
    if (auto st = write_atomically(relative, new_text); !st) return Err{std::move(st).error()};
    return SaveCheck{};
}

}  // namespace tsry
