// The workspace scan: a depth-first walk with an explicit stack, so deep
// folder trees cannot exhaust the thread's stack.
#include "core/workspace/scan.h"

#include <algorithm>

#include "core/workspace/markdown_path.h"
#include "core/workspace/path_order.h"

namespace tsry {
namespace {

std::string_view last_component(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Tool and version-control folders hold no notes, and can be huge.
bool scan_skips_folder(std::string_view name) {
    return name.empty() || name[0] == '.' || name == "target" || name == "node_modules";
}

std::vector<std::string> scan_workspace(const StorageBackend& storage) {
    std::vector<std::string> files;
    std::vector<std::string> folders{"."};
    while (!folders.empty()) {
        std::string folder = std::move(folders.back());
        folders.pop_back();
        auto listed = storage.list_dir(folder);
        if (!listed.ok()) continue;
        for (FolderEntry& entry : *listed) {
            if (entry.is_dir) {
                if (!scan_skips_folder(last_component(entry.path)))
                    folders.push_back(std::move(entry.path));
            } else if (is_markdown_path(entry.path)) {
                files.push_back(std::move(entry.path));
            }
        }
    }
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return path_less(a, b); });
    return files;
}

}  // namespace tsry
