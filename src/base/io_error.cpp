/*
 * Builds IoError values with or without an OS code and renders them as text, adding the code only
 * when one is set.
 */
#include "base/io_error.h"

namespace tsry {

IoError IoError::make(IoErrorKind kind, std::string message) {
    return IoError{kind, std::move(message), std::nullopt};
}

IoError IoError::system(IoErrorKind kind, std::string message, int code) {
    return IoError{kind, std::move(message), code};
}

std::string IoError::display() const {
    if (!os_code) return message;
    return message + " (os error " + std::to_string(*os_code) + ")";
}

}  // namespace tsry
