// write_atomically and save_if_unchanged.
#include "core/storage/atomic_write.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "core/storage/folder_storage.h"
#include "core/storage/root_folder.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"

namespace tsry {

namespace {

// Called before each replace attempt of a conditional save: nothing to go
// on with the rename, the disk text that now differs to stop, or an error.
using ReplaceGuard = std::function<Result<SaveCheck>()>;

// Steps 3 to 8 once the temporary file exists; the caller removes it unless
// the target was replaced (nothing returned). `version_out`, when given, gets
// the version of the file put in place.
Result<SaveCheck> fill_and_replace(TempFile& temp, const OpenFolder& folder,
                                   const std::string& name, const Rope& text,
                                   const AtomicWriteSteps& steps, const ReplaceGuard& guard,
                                   FileVersion* version_out) {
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
    if (!written) return Err{std::move(written).error()};
    if (auto st = sync_file(temp.file); !st) return Err{std::move(st).error()};

    // Only now, with the text on the disk, may others read it (Linux: the
    // target's mode and owner, which reach the disk with the folder's sync
    // after the rename; Windows: the target's attribute bits).
    if (auto st = copy_target_attributes(temp, folder, name); !st) {
        return Err{std::move(st).error()};
    }
    // Taken before the rename, which leaves it as it is: whatever changes the
    // file once it is in place makes another version.
    if (version_out) {
        auto version = identity_of(temp.file);
        if (!version) return Err{std::move(version).error()};
        *version_out = *version;
    }

    auto attempt = [&]() -> Result<SaveCheck> {
        if (guard) {
            auto check = guard();
            if (!check || check->has_value()) return check;
        }
        auto replaced = steps.replace(temp, folder, name);
        if (!replaced) return Err{std::move(replaced).error()};
        return SaveCheck{};
    };
    Result<SaveCheck> replaced = attempt();
    for (int repeat = 0; repeat < kReplaceRepeats && !replaced &&
                         replaced.error().kind == IoErrorKind::PermissionDenied;
         ++repeat) {
        steps.wait(std::chrono::milliseconds(10) * (1 << repeat));
        replaced = attempt();
    }
    return replaced;
}

// The whole write of text to the place, with the guard of a conditional save.
Result<SaveCheck> write_place(const RootPlace& place, const Rope& text,
                              const AtomicWriteSteps& steps, const ReplaceGuard& guard,
                              FileVersion* written) {
    auto folder = open_place_folder(place, FolderAccess::Listing);
    if (!folder) {
        // The system's errors name the folder, as those of the temporary file name it.
        if (!folder.error().os_code) return Err{std::move(folder).error()};
        return Err{error_at_path(folder.error(), place.folder_path())};
    }
    auto created = create_temp_file(*folder, steps.temp_names);
    if (!created) return Err{std::move(created).error()};
    TempFile temp = std::move(*created);

    auto replaced = fill_and_replace(temp, *folder, place.name, text, steps, guard, written);
    if (!replaced || replaced->has_value()) {
        // What the save reports is why it stopped; a temporary file that
        // would not go is not news to the user.
        (void)discard_temp_file(temp, *folder);
        return replaced;
    }
    temp.file.close();
    // The rename is only durable once the folder's entries reach the disk.
    if (auto st = sync_folder(folder->dir); !st) return Err{std::move(st).error()};
    return SaveCheck{};
}

// The save path's place: the root itself cannot be written.
Result<RootPlace> place_for_saving(const std::string& root, std::string_view relative) {
    auto place = place_followed_path(root, relative);
    if (!place) return place;
    if (place->name.empty()) {
        return Err{IoError::make(IoErrorKind::InvalidInput,
                                 "The workspace root cannot be changed as a file")};
    }
    return place;
}

}  // namespace

Status<> write_atomically_under(const std::string& root, std::string_view relative,
                                const Rope& text, const AtomicWriteSteps& steps,
                                FileVersion* version) {
    auto place = place_for_saving(root, relative);
    if (!place) return Err{std::move(place).error()};
    auto written = write_place(*place, text, steps, {}, version);
    if (!written) return Err{std::move(written).error()};
    return ok_unit();
}

Status<> FolderStorage::write_atomically(std::string_view relative, const Rope& text) const {
    return write_atomically_under(root_, relative, text);
}

Result<bool> file_holds(const FileHandle& file, const Rope& expected) {
    constexpr size_t kPiece = 1 << 20;
    auto buf = std::make_unique_for_overwrite<char[]>(kPiece);
    size_t at = 0;  // bytes compared so far
    for (;;) {
        auto got = read_some_at(file, buf.get(), kPiece, at);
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

namespace {

// What the disk held when it was compared.
struct DiskText {
    std::optional<FileIdentity> same;  // it held the expected text; the file it was
    std::optional<Rope> differs;       // it held this text instead
};

// Compares the place's file with expected. Usually the disk still holds it;
// comparing the bytes as they are read costs little more than reading them.
// Only a file that differs is loaded as text, for the caller to offer.
Result<DiskText> compare_disk(const RootPlace& place, const Rope& expected) {
    if (place.missing) return Err{*place.missing};
    auto file = open_place(place, BeneathOpen::ReadFile);
    if (!file) return Err{std::move(file).error()};
    // Taken before the read, so an edit made while it is read shows too.
    auto identity = identity_of(*file);
    if (!identity) return Err{std::move(identity).error()};
    auto holds = file_holds(*file, expected);
    if (!holds) return Err{std::move(holds).error()};
    if (*holds) return DiskText{*identity, std::nullopt};
    auto disk = load_blocking(FolderStorage(place.root), place.relative());
    if (!disk) return Err{std::move(disk).error()};
    // Changed back between the two reads: the guard compares again if needed.
    if (*disk == expected) return DiskText{*identity, std::nullopt};
    return DiskText{std::nullopt, std::move(*disk)};
}

}  // namespace

Result<SaveCheck> save_if_unchanged_under(const std::string& root, std::string_view relative,
                                          const Rope& new_text, const Rope& expected,
                                          const AtomicWriteSteps& steps, FileVersion* written) {
    // The file read and compared is the one written: through a link, its target.
    auto place = place_for_saving(root, relative);
    if (!place) return Err{std::move(place).error()};
    auto disk = compare_disk(*place, expected);
    if (!disk) return Err{std::move(disk).error()};
    if (disk->differs) return SaveCheck{std::move(*disk->differs)};

    // Writing a large note takes seconds; another program may have saved
    // the file meanwhile.
    FileIdentity compared = *disk->same;
    auto folder = open_place_folder(*place, FolderAccess::Items);
    if (!folder) return Err{std::move(folder).error()};
    ReplaceGuard guard = [&]() -> Result<SaveCheck> {
        auto now = identity_at(folder->dir, place->name);
        if (now && *now == compared) return SaveCheck{};
        auto again = compare_disk(*place, expected);
        if (!again) return Err{std::move(again).error()};
        if (again->differs) return SaveCheck{std::move(*again->differs)};
        compared = *again->same;
        return SaveCheck{};
    };
    return write_place(*place, new_text, steps, guard, written);
}

Result<SaveCheck> FolderStorage::save_if_unchanged(std::string_view relative, const Rope& new_text,
                                                   const Rope& expected) const {
    return save_if_unchanged_under(root_, relative, new_text, expected);
}

Result<DocumentWrite> FolderStorage::save_document(std::string_view relative, const Rope& text,
                                                   const std::optional<Rope>& expected) const {
    FileVersion version;
    if (!expected) {
        auto written = write_atomically_under(root_, relative, text, {}, &version);
        if (!written) return Err{std::move(written).error()};
        return DocumentWrite{std::nullopt, version};
    }
    auto saved = save_if_unchanged_under(root_, relative, text, *expected, {}, &version);
    if (!saved) return Err{std::move(saved).error()};
    if (saved->has_value()) return DocumentWrite{std::move(**saved), std::nullopt};
    return DocumentWrite{std::nullopt, version};
}

Result<FileVersion> FolderStorage::file_version(std::string_view relative) const {
    // The file a save writes: through a link, its target.
    auto place = place_for_saving(root_, relative);
    if (!place) return Err{std::move(place).error()};
    if (place->missing) return Err{*place->missing};
    auto folder = open_place_folder(*place, FolderAccess::Items);
    if (!folder) return Err{std::move(folder).error()};
    return identity_at(folder->dir, place->name);
}

Result<FileVersion> StorageBackend::file_version(std::string_view) const {
    return Err{IoError::make(IoErrorKind::Other, "This storage cannot tell file versions")};
}

Result<DocumentWrite> StorageBackend::save_document(std::string_view relative, const Rope& text,
                                                    const std::optional<Rope>& expected) const {
    if (!expected) {
        auto written = write_atomically(relative, text);
        if (!written) return Err{std::move(written).error()};
    } else {
        auto saved = save_if_unchanged(relative, text, *expected);
        if (!saved) return Err{std::move(saved).error()};
        if (saved->has_value()) return DocumentWrite{std::move(**saved), std::nullopt};
    }
    auto version = file_version(relative);
    return DocumentWrite{std::nullopt,
                         version ? std::optional<FileVersion>(*version) : std::nullopt};
}

}  // namespace tsry
