// The streaming load: a detached thread reads a file in pieces (8192 bytes
// first, so the beginning shows quickly, then 1 MiB at a time), checks the
// bytes as UTF-8 as they arrive and reports each decoded piece as a rope.
#pragma once

#include <string>

#include "core/storage/storage_backend.h"

namespace tsry {

// Bytes asked for by the first read and by every later read.
inline constexpr size_t kFirstReadBytes = 8192;
inline constexpr size_t kReadBytes = 1048576;

// The loader's body: resolves relative under root, reads the file and
// reports its events to on_event, ending with Done or Failed.
void loader_thread(const std::string& root, const std::string& relative,
                   const LoadCallback& on_event);

// Starts loader_thread on a detached thread. Failing to start a thread ends
// the program (the caller would otherwise wait for an event forever).
void start_loader(std::string root, std::string relative, LoadCallback on_event);

}  // namespace tsry
