// Path order and the folder-tree entry order.
#include "core/workspace/path_order.h"

namespace tsry {
namespace {

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// Takes the next non-empty component off the front of rest; empty when done.
std::string_view next_component(std::string_view& rest) {
    size_t begin = 0;
    while (begin < rest.size() && is_separator(rest[begin])) ++begin;
    size_t end = begin;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    std::string_view component = rest.substr(begin, end - begin);
    rest = rest.substr(end);
    return component;
}

}  // namespace

int compare_paths(std::string_view a, std::string_view b) {
    for (;;) {
        std::string_view ca = next_component(a);
        std::string_view cb = next_component(b);
        if (ca.empty() || cb.empty()) return ca.empty() ? (cb.empty() ? 0 : -1) : 1;
        // char_traits<char> compares as unsigned bytes, so UTF-8 orders by
        // code point and upper-case ASCII before lower-case.
        int c = ca.compare(cb);
        if (c != 0) return c;
    }
}

bool compare_tree_entries(const FolderEntry& a, const FolderEntry& b) {
    if (a.is_dir != b.is_dir) return a.is_dir;
    return compare_paths(a.path, b.path) < 0;
}

}  // namespace tsry
