// The atomic write: the new text goes into a new temporary file in the
// target's own folder, is flushed to the disk and only then moved over the
// target in one rename, so a crash at any moment leaves either the old or the
// new file. The target is never written in place. The temporary file gets
// the target's attributes only just before the rename (on Linux it is
// readable by its owner alone until then, platform/files/temp_file.h). A
// save through a link inside the root writes the link's target.
// The temporary file is made, and moved over the target, relative to the
// target's folder opened beneath the root (root_folder.h), so a folder
// swapped for a link during the save cannot take any of it outside.
//
// The conditional save compares the disk text with the one expected and
// writes only when they agree; just before the rename it checks again that
// the target is still the file it compared (device, inode, size and
// modification time), and when it is not it compares once more, so an
// outside edit made while a large note was written is not overwritten. What
// remains is the few microseconds between that last check and the rename,
// and an edit that keeps the size within one tick of the file system's clock
// (kernels before 6.13 stamp files with a coarse clock).
#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "base/result.h"
#include "core/buffer/rope.h"
#include "core/storage/storage_backend.h"
#include "platform/files/temp_file.h"

namespace tsry {

// Writes the next pieces of the text (consecutive rope chunks, up to
// kWriteBatchPieces of them) into the temporary file.
using WriteStep =
    std::function<Status<>(const TempFile& temp, std::span<const std::string_view> pieces)>;
// Moves the written, flushed temporary file onto the target, name in folder.
using ReplaceStep = std::function<Status<>(const TempFile& temp, const OpenFolder& folder,
                                           const std::string& name)>;
// Waits between repeated replace attempts.
using RetryWait = std::function<void(std::chrono::milliseconds)>;

// The exchangeable steps of a write; the defaults are the real ones.
struct AtomicWriteSteps {
    TempNameSource temp_names = random_temp_suffix;
    WriteStep write = [](const TempFile& temp, std::span<const std::string_view> pieces) {
        return write_all_gathered(temp.file, pieces);
    };
    ReplaceStep replace = replace_target;
    RetryWait wait = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
};

// Chunks handed to one write step: a rope's chunks are small (about 1.5 KB),
// so they are gathered into writes of about 1.5 MB.
inline constexpr size_t kWriteBatchPieces = 1024;

// Replace attempts refused with PermissionDenied are repeated this many times,
// after waits of 10, 20, 40 and 80 ms (something may hold the file briefly).
inline constexpr int kReplaceRepeats = 4;

// Whether the open file holds exactly the bytes of expected, compared as
// they are read from its start (nothing is decoded or built).
Result<bool> file_holds(const FileHandle& file, const Rope& expected);

// write_atomically of FolderStorage, with its steps exchangeable; `written`,
// when given, gets the version of the file put in place.
Status<> write_atomically_under(const std::string& root, std::string_view relative,
                                const Rope& text, const AtomicWriteSteps& steps = {},
                                FileVersion* written = nullptr);

// save_if_unchanged of FolderStorage, with the steps of its write
// exchangeable: nothing when it wrote new_text, else the disk text that
// differed from expected (its temporary file removed, nothing replaced).
Result<SaveCheck> save_if_unchanged_under(const std::string& root, std::string_view relative,
                                          const Rope& new_text, const Rope& expected,
                                          const AtomicWriteSteps& steps = {},
                                          FileVersion* written = nullptr);

}  // namespace tsry
