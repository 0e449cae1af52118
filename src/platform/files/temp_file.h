// The temporary-file facility of the atomic write: a new file named ".tmp"
// plus six random letters or digits in a given folder, created new (never an
// existing file), later moved over its target. It may hold a private note's
// whole text long before it gets the target's attributes, so on Linux it is
// readable by its owner alone until then; on Windows it carries the
// temporary attribute (0x100) while it is written.
//
// The naming and the attempts are the same everywhere (temp_file.cpp); what
// the target's attributes are and how the replace is made are the system's
// (temp_file_posix.cpp, temp_file_win32.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/io_error.h"
#include "base/result.h"
#include "platform/files/files.h"

namespace tsry {

struct TempFile {
    FileHandle file;   // open for reading and writing
    std::string name;  // its name in the folder it was made in
    std::string path;  // absolute path of the file, for messages
};

// Draws the six characters after ".tmp" for the given attempt (0-based).
using TempNameSource = std::function<std::string(uint32_t attempt)>;

// Attempts made before giving up with "too many temporary files exist".
inline constexpr uint32_t kTempFileAttempts = 65536;

// The default source: a fast generator per thread, re-seeded from the
// system's secure random generator before the 4th attempt.
std::string random_temp_suffix(uint32_t attempt);

// 64 bits from the system's secure random generator (getrandom,
// BCryptGenRandom); a weaker mix of the clock and the thread when it fails.
uint64_t secure_random_seed();

// Creates the temporary file in folder (NewFile::Temporary). A name that
// exists draws another; after kTempFileAttempts taken names it fails with
// AlreadyExists "too many temporary files exist". Errors carry " at path "
// and the quoted path (of the file, or of the folder when every name was
// taken).
Result<TempFile> create_temp_file(const OpenFolder& folder,
                                  const TempNameSource& draw = random_temp_suffix);

// Gives the written, flushed temporary file the attributes of the target
// name in folder, once its text is on the disk. Linux: the target's
// permission bits and, where the process may give it, its owner; a missing
// target (or a link put in its place) gives what a plain create would,
// 0666 less the umask. Windows: the target's attribute bits (read following
// links); a missing target gives nothing.
Status<> copy_target_attributes(const TempFile& temp, const OpenFolder& folder,
                                const std::string& name);

// One attempt at moving the temporary file onto the target name in folder,
// replacing it. Linux: a read-only target is refused with the system's
// access-denied error (as Windows refuses to replace one), else renamed
// over. Windows: the temporary file's attributes are set to normal (0x80)
// and it is moved with MoveFileExW and MOVEFILE_REPLACE_EXISTING; when the
// move fails it gets the temporary attribute again.
Status<> replace_target(const TempFile& temp, const OpenFolder& folder, const std::string& name);

// Removes the temporary file of a write that failed, whatever attributes it
// was given meanwhile (Windows refuses to delete a read-only file, and a
// read-only target lends the temporary file its attribute), and closes it.
// Linux: by its name relative to its folder's descriptor. Windows: by its
// own handle, so a folder renamed or swapped meanwhile cannot redirect it.
Status<> discard_temp_file(TempFile& temp, const OpenFolder& folder);

// err with " at path " and path as a double-quoted string (backslashes and
// quotes escaped) after its display text.
IoError error_at_path(const IoError& err, const std::string& path);

}  // namespace tsry
