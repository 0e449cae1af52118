// Shared by the POSIX files of the layer (files_posix.cpp, beneath_linux.cpp,
// temp_file_posix.cpp): what they do to descriptors alike.
#pragma once

#include "base/result.h"
#include "platform/files/files.h"
#include "platform/files/native_handle.h"

namespace tsry {

inline int fd_of(const FileHandle& f) {
    return static_cast<int>(native_handle(f));
}

inline FileHandle adopt_fd(int fd) {
    return adopt_native_handle(fd < 0 ? -1 : fd);
}

// A file opened with O_RDONLY | O_NONBLOCK checked to be a regular file and
// switched back to blocking reads.
Result<FileHandle> regular_for_reading(FileHandle opened);

}  // namespace tsry
