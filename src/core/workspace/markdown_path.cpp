// The Markdown file-name test.
#include "core/workspace/markdown_path.h"

#include <array>

#include "base/ascii.h"

namespace tsry {
namespace {

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// The last component that names something: trailing separators and "."
// components are dropped; ".." and nothing at all give an empty name.
std::string_view file_name(std::string_view path) {
    while (!path.empty()) {
        size_t end = path.size();
        while (end > 0 && is_separator(path[end - 1])) --end;
        size_t begin = end;
        while (begin > 0 && !is_separator(path[begin - 1])) --begin;
        std::string_view name = path.substr(begin, end - begin);
        if (name == ".") {
            path = path.substr(0, begin);
            continue;
        }
        if (name == "..") return {};
        return name;
    }
    return {};
}

}  // namespace

bool is_markdown_path(std::string_view path) {
    std::string_view name = file_name(path);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string_view ext = name.substr(dot + 1);
    // Longer extensions cannot be one of ours; the bound keeps the test cheap.
    if (ext.size() >= 16) return false;
    static constexpr std::array<std::string_view, 4> kExtensions = {"md", "mkd", "mdown",
                                                                    "markdown"};
    for (std::string_view known : kExtensions) {
        if (equals_ascii_folded(ext, known)) return true;
    }
    return false;
}

}  // namespace tsry
