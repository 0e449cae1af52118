// The workspace scan: every Markdown file below the workspace root, for go
// to file and the workspace search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_backend.h"

namespace tsry {

// Relative paths ("/" separators) of all Markdown files (is_markdown_path)
// below the storage root, in path order. Folders whose names begin with "."
// and folders named exactly "target" or "node_modules" are not entered; links
// are listed as files and never followed. A folder that cannot be listed is
// skipped and the scan goes on, so the scan itself never fails. No limit on
// depth or count.
std::vector<std::string> scan_workspace(const StorageBackend& storage);

// True for the folder names the scan does not enter: "", names beginning
// with ".", "target" and "node_modules".
bool scan_skips_folder(std::string_view name);

}  // namespace tsry
