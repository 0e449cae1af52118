// The system's own errors the file tests meet, as this system reports them:
// the codes (errno values on Linux, Win32 codes on Windows) and the display
// texts of the common ones. Linux's texts are written out; Windows words them
// per language and release (and wine in its own words), so there the text is
// the system's message for the code, and the tests check that the code is
// the right one.
#pragma once

#include <string>

#include "platform/files/os_error.h"

#if defined(_WIN32)
inline constexpr int kMissingFileCode = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr int kMissingFolderCode = 3;  // ERROR_PATH_NOT_FOUND
inline constexpr int kAccessDeniedCode = 5;   // ERROR_ACCESS_DENIED
inline constexpr int kFolderAsFileCode = 5;   // a folder opened as a file: access denied
inline constexpr int kNotAFolderCode = 267;   // ERROR_DIRECTORY: a file where a folder must be
// A name the file system refuses to create, and the error it gives: a name
// with "?" (ERROR_INVALID_NAME; a name too long is "not found" under wine).
inline const std::string kRefusedNameSuffix = "QQ?QQQ";
inline constexpr int kRefusedNameCode = 123;  // ERROR_INVALID_NAME
inline std::string system_text(int code) {
    return tsry::os_error(code).display();
}
#else
#include <cerrno>
inline constexpr int kMissingFileCode = ENOENT;
inline constexpr int kMissingFolderCode = ENOENT;
inline constexpr int kAccessDeniedCode = EACCES;
inline constexpr int kFolderAsFileCode = EISDIR;
inline constexpr int kNotAFolderCode = ENOTDIR;
// A name the file system refuses to create, and the error it gives: one
// longer than a name may be.
inline const std::string kRefusedNameSuffix(300, 'Q');
inline constexpr int kRefusedNameCode = ENAMETOOLONG;
inline std::string system_text(int code) {
    switch (code) {
        case ENOENT:
            return "No such file or directory (os error 2)";
        case EACCES:
            return "Permission denied (os error 13)";
        case ENOTDIR:
            return "Not a directory (os error 20)";
        case EISDIR:
            return "Is a directory (os error 21)";
        case ENAMETOOLONG:
            return "File name too long (os error 36)";
        default:
            return tsry::os_error(code).display();
    }
}
#endif

// The system's words for a missing file, without the code.
inline std::string missing_file_message() {
#if defined(_WIN32)
    return tsry::os_error(kMissingFileCode).message;
#else
    return "No such file or directory";
#endif
}

// A missing file, and a missing folder on the way to one.
inline std::string missing_file_text() {
    return system_text(kMissingFileCode);
}
inline std::string missing_folder_text() {
    return system_text(kMissingFolderCode);
}
