// Listing one folder of the storage.
#pragma once

#include <string_view>
#include <vector>

#include "core/storage/storage_backend.h"
#include "platform/files/files.h"

namespace tsry {

// The FolderEntry list of an enumerated folder whose relative path is
// listed_relative ("." components are dropped from the entries' paths).
// Names that the path rules could not address again are left out (on Linux
// those holding "\", which the rules read as a separator: such an entry
// would name a different item).
std::vector<FolderEntry> read_dir_entries(const std::vector<RawDirEntry>& raw,
                                          std::string_view listed_relative);

}  // namespace tsry
