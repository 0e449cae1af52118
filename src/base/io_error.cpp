#include "base/io_error.h"

#include <cerrno>
#include <cstring>

namespace tsry {

IoError IoError::make(IoErrorKind kind, std::string message) {
    return IoError{kind, std::move(message), std::nullopt};
}

IoError IoError::from_errno(int err) {
    char buf[256];
    // GNU strerror_r may return a static string instead of filling buf.
    const char* text = strerror_r(err, buf, sizeof buf);
    return IoError{io_error_kind_for_errno(err), text, err};
}

std::string IoError::display() const {
    if (!os_code) return message;
    return message + " (os error " + std::to_string(*os_code) + ")";
}

IoErrorKind io_error_kind_for_errno(int err) {
    switch (err) {
        case ENOENT: return IoErrorKind::NotFound;
        case EACCES:
        case EPERM:
        case EROFS: return IoErrorKind::PermissionDenied;
        case EEXIST: return IoErrorKind::AlreadyExists;
        case EINVAL:
        case ENAMETOOLONG: return IoErrorKind::InvalidInput;
        case EPIPE: return IoErrorKind::BrokenPipe;
        case EINTR: return IoErrorKind::Interrupted;
        default: return IoErrorKind::Other;
    }
}

}  // namespace tsry
