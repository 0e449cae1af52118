// label: storage
// Errors the system reports: the kind from the system's code, the system's
// own message for it, and the code after it as " (os error N)".
#include "platform/files/os_error.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#endif

namespace tsry {
namespace {

TEST(OsError, KindsComeFromTheSystemsCodes) {
    struct Case {
        int code;
        IoErrorKind kind;
    };
#if defined(_WIN32)
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, IoErrorKind::NotFound},
        {ERROR_PATH_NOT_FOUND, IoErrorKind::NotFound},
        {ERROR_ACCESS_DENIED, IoErrorKind::PermissionDenied},
        {ERROR_FILE_EXISTS, IoErrorKind::AlreadyExists},
        {ERROR_ALREADY_EXISTS, IoErrorKind::AlreadyExists},
        {ERROR_BROKEN_PIPE, IoErrorKind::BrokenPipe},
        {ERROR_SHARING_VIOLATION, IoErrorKind::Other},  // no kind of its own
        {ERROR_INVALID_NAME, IoErrorKind::Other},
        {ERROR_DISK_FULL, IoErrorKind::Other},
    };
#else
    const Case cases[] = {
        {ENOENT, IoErrorKind::NotFound},
        {EACCES, IoErrorKind::PermissionDenied},
        {EPERM, IoErrorKind::PermissionDenied},
        {EROFS, IoErrorKind::PermissionDenied},
        {EEXIST, IoErrorKind::AlreadyExists},
        {EINVAL, IoErrorKind::InvalidInput},
        {ENAMETOOLONG, IoErrorKind::InvalidInput},
        {EPIPE, IoErrorKind::BrokenPipe},
        {EINTR, IoErrorKind::Interrupted},
        {ENOTDIR, IoErrorKind::Other},
        {ENOSPC, IoErrorKind::Other},
    };
#endif
    for (const Case& c : cases) {
        const IoError e = os_error(c.code);
        EXPECT_EQ(e.kind, c.kind) << c.code;
        EXPECT_EQ(os_error_kind(c.code), c.kind) << c.code;
        EXPECT_EQ(e.os_code, c.code);
    }
}

#if defined(_WIN32)
// FormatMessageW's English text for the code, without the line end it puts
// after it. Windows says "The system cannot find the file specified.", wine
// "File not found."; both are the system's own words.
TEST(OsError, TextIsTheSystemsEnglishMessageAndTheCode_WindowsOnly) {
    for (int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS}) {
        const IoError e = os_error(code);
        ASSERT_FALSE(e.message.empty()) << code;
        EXPECT_NE(e.message.back(), '\n') << code;
        EXPECT_NE(e.message.back(), '\r') << code;
        EXPECT_NE(e.message.back(), ' ') << code;
        EXPECT_EQ(e.display(), e.message + " (os error " + std::to_string(code) + ")");
    }
    const std::string missing = os_error(ERROR_FILE_NOT_FOUND).message;
    EXPECT_TRUE(missing == "The system cannot find the file specified." ||
                missing == "File not found.")
        << missing;
    // The last error of this thread.
    SetLastError(ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(last_os_error().os_code, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(access_denied_error().os_code, ERROR_ACCESS_DENIED);
}
#else
TEST(OsError, TextIsTheSystemsMessageAndTheCode_LinuxOnly) {
    EXPECT_EQ(os_error(ENOENT).display(), "No such file or directory (os error 2)");
    EXPECT_EQ(os_error(EACCES).display(), "Permission denied (os error 13)");
    errno = ENOTDIR;
    EXPECT_EQ(last_os_error().display(), "Not a directory (os error 20)");
    EXPECT_EQ(access_denied_error().os_code, EACCES);
}
#endif

}  // namespace
}  // namespace tsry
