// The streaming load: a detached thread reads a file in pieces (8192 bytes
// first, so the beginning shows quickly, then 1 MiB at a time), checks the
// bytes as UTF-8 as they arrive and reports each decoded piece as a rope.
#pragma once

#include <string>
#include <string_view>

#include "core/storage/storage_backend.h"
#include "platform/files/files.h"

namespace tsry {

// Bytes asked for by the first read and by every later read.
inline constexpr size_t kFirstReadBytes = 8192;
inline constexpr size_t kReadBytes = 1048576;

// The file a load of relative reads, opened beneath the root (through a
// link inside the root, the file it points to), checked to be a regular file.
Result<FileHandle> open_for_loading(const std::string& root, std::string_view relative);

// The loader's body: opens the file with open_for_loading, reads it and
// reports its events to on_event, ending with Done or Failed.
void loader_thread(const std::string& root, const std::string& relative,
                   const LoadCallback& on_event);

// Starts loader_thread on a detached thread. Failing to start a thread ends
// the program (the caller would otherwise wait for an event forever).
void start_loader(std::string root, std::string relative, LoadCallback on_event);

}  // namespace tsry
