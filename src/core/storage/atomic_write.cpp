// write_atomically and save_if_unchanged.
#include "core/storage/atomic_write.h"

#include <algorithm>
#include <memory>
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
    // One write per rope chunk made a 100 MB save 65,000 system calls; the
    // chunks go to the file in gathered batches instead.
    Status<> written = ok_unit();
    std::vector<std::string_view> batch;
    batch.reserve(kWriteBatchPieces);
    text.for_each_chunk([&](const RopeChunk& chunk) {
        batch.push_back(chunk.text);
        if (batch.size() < kWriteBatchPieces) return true;
        written = steps.write(temp, batch);
        batch.clear();
        return written.ok();
    });
    if (written && !batch.empty()) written = steps.write(temp, batch);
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

Result<bool> file_holds(const std::string& path, const Rope& expected) {
    auto opened = open_regular_for_reading(path);
    if (!opened) return Err{std::move(opened).error()};
    constexpr size_t kPiece = 1 << 20;
    auto buf = std::make_unique_for_overwrite<char[]>(kPiece);
    size_t at = 0;  // bytes compared so far
    for (;;) {
        auto got = read_some(*opened, buf.get(), kPiece);
        if (!got) return Err{std::move(got).error()};
        if (*got == 0) return at == expected.len_bytes();
        if (at + *got > expected.len_bytes()) return false;
        std::string_view read(buf.get(), *got);
        bool same = true;
        expected.for_each_chunk(
            [&](const RopeChunk& chunk) {
                size_t skip = at > chunk.byte_offset ? at - chunk.byte_offset : 0;
                std::string_view part = chunk.text.substr(skip);
                size_t n = std::min(part.size(), read.size());
                same = part.substr(0, n) == read.substr(0, n);
                read.remove_prefix(n);
                at += n;
                return same && !read.empty();
            },
            at);
        if (!same) return false;
    }
}

Result<SaveCheck> FolderStorage::save_if_unchanged(std::string_view relative, const Rope& new_text,
                                                   const Rope& expected) const {
    // The file read and compared is the one written: through a link, its target.
    auto resolved = resolve_save_path(root_, relative);
    if (!resolved) return Err{std::move(resolved).error()};
    // Usually the disk still holds the expected text; comparing the bytes as
    // they are read costs little more than reading them. Only a file that
    // differs is loaded as text, for the caller to offer.
    auto holds = file_holds(resolved->absolute, expected);
    if (!holds && !is_missing_error(holds.error())) return Err{std::move(holds).error()};
    if (!holds || !*holds) {
        auto disk = load_blocking(*this, resolved->relative);
        if (!disk) return Err{std::move(disk).error()};
        if (!(*disk == expected)) return SaveCheck{std::move(*disk)};
    }
    if (auto st = write_atomically(resolved->relative, new_text); !st) {
        return Err{std::move(st).error()};
    }
    return SaveCheck{};
}

}  // namespace tsry
