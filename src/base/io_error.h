// IoError: the error value of every storage operation and of the file work of
// background threads. Errors are values; nothing is thrown. A plain record:
// what the operating system reported is turned into one by the platform layer
// (platform/files/os_error.h), which alone knows the system's codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tsry {

enum class IoErrorKind : uint8_t {
    NotFound,
    PermissionDenied,
    AlreadyExists,
    InvalidInput,
    InvalidData,
    BrokenPipe,
    Interrupted,
    Other,
};

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string message;         // English text; for an OS error, the system's message
    std::optional<int> os_code;  // set for errors reported by the operating system

    // A plain error with our own message.
    static IoError make(IoErrorKind kind, std::string message);
    // An error the operating system reported: its kind, its message for the
    // code, and the code.
    static IoError system(IoErrorKind kind, std::string message, int code);

    // What the user sees: the message, or for an OS error
    // "<system message> (os error N)".
    std::string display() const;

    bool operator==(const IoError&) const = default;
};

}  // namespace tsry
