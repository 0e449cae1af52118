// Searching the files of a local folder, the workspace search's own path:
// the root is made canonical and opened once per search, a few threads read
// the files into buffers they keep and search the bytes as they come, and
// only a file with a match is checked as UTF-8 and has its positions counted
// in characters and lines, on one pass from each match to the next. The
// results are exactly those of loading each file and searching its text
// (search_files), in file order.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/workspace/file_search.h"
#include "platform/files/files.h"

namespace tsry {

// Bytes read at a time; a file is searched piece by piece, so a thread holds
// about two pieces whatever the size of the file.
inline constexpr size_t kFolderSearchPiece = size_t{1} << 18;

// Files read ahead of the first one whose result is not taken yet: bounds
// what finished results may hold while an earlier, larger file is read.
inline constexpr size_t kFolderSearchAhead = 64;

// The reading threads a search uses by default: twice the cores, at most
// 16. Notes not in the page cache keep each thread waiting on the disk for
// most of its file; four threads kept four reads under way, and a search of
// 10,000 notes read from the disk took 1.3 times as long as rg's eight.
size_t folder_search_threads();

// search_files over the folder root (absolute; made canonical here, once).
// cancelled (may be empty) is called on the calling thread when the search
// starts and every 2 ms while it runs; once it answers true the threads stop
// between two pieces of the files they read and the search gives none.
std::optional<std::vector<FileMatches>> search_folder(const std::string& root,
                                                      const std::vector<std::string>& paths,
                                                      std::string_view query, bool case_sensitive,
                                                      size_t max,
                                                      const std::function<bool()>& cancelled,
                                                      size_t threads = folder_search_threads());

// One open file searched as search_folder searches each (query checked,
// pieces, UTF-8 check, positions): its matches, or none when it is not
// valid UTF-8, cannot be read, or stop was set (checked before every piece
// after the first).
// The file is read from its start with positional reads.
std::optional<std::vector<TextMatch>> search_open_file(const FileHandle& file,
                                                       std::string_view query, bool case_sensitive,
                                                       size_t max, const std::atomic<bool>& stop);

}  // namespace tsry
