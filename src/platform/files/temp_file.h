// The temporary-file facility of the atomic write: a new file named ".tmp"
// plus six random letters or digits in a given folder, created new (never an
// existing file) and readable by its owner alone, later moved over its
// target. It may hold a private note's whole text long before it gets the
// target's mode, so it must not start out readable by others.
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

// Permission bits of a new temporary file (before the umask).
inline constexpr uint32_t kTempFileMode = 0600;

// Creates the temporary file in folder, with mode kTempFileMode. A name that
// exists draws another; after kTempFileAttempts taken names it fails with
// AlreadyExists "too many temporary files exist". Errors carry " at path "
// and the quoted path (of the file, or of the folder when every name was
// taken).
Result<TempFile> create_temp_file(const OpenFolder& folder,
                                  const TempNameSource& draw = random_temp_suffix);

// err with " at path " and path as a double-quoted string (backslashes and
// quotes escaped) after its display text.
IoError error_at_path(const IoError& err, const std::string& path);

}  // namespace tsry
