// Errors the operating system reports, as IoError values: the kind derived
// from the system's code, the system's own message for it and the code, so
// that they show as "<message> (os error N)". The codes are errno values on
// Linux and Win32 error codes on Windows; only the platform layer makes them.
#pragma once

#include "base/io_error.h"

namespace tsry {

// The error for a system error code.
IoError os_error(int code);

// The error of the last system call of this thread that failed (errno,
// GetLastError).
IoError last_os_error();

// The kind a system error code maps to.
IoErrorKind os_error_kind(int code);

// The system's own error for being denied access (EACCES, ERROR_ACCESS_DENIED).
IoError access_denied_error();

}  // namespace tsry
