// System errors as the test doubles report them: an errno value with the kind
// and the words Linux gives it, whatever system the test runs on, so that
// the texts a shell test expects ("Save failed: Permission denied (os error
// 13)") do not depend on the system's own wording. The real file layer's
// errors come from platform/files/os_error.h instead.
#pragma once

#include <cerrno>
#include <cstdlib>

#include "base/io_error.h"

inline tsry::IoError errno_error(int code) {
    using tsry::IoErrorKind;
    struct Known {
        int code;
        IoErrorKind kind;
        const char* text;
    };
    static constexpr Known known[] = {
        {ENOENT, IoErrorKind::NotFound, "No such file or directory"},
        {EACCES, IoErrorKind::PermissionDenied, "Permission denied"},
        {EROFS, IoErrorKind::PermissionDenied, "Read-only file system"},
        {EEXIST, IoErrorKind::AlreadyExists, "File exists"},
        {EINVAL, IoErrorKind::InvalidInput, "Invalid argument"},
        {EISDIR, IoErrorKind::Other, "Is a directory"},
        {ENOSPC, IoErrorKind::Other, "No space left on device"},
    };
    for (const Known& k : known)
        if (k.code == code) return tsry::IoError::system(k.kind, k.text, code);
    std::abort();  // a double's error the table does not know yet
}
