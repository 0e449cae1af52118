/*
 * Builds a fresh document around an empty rope and new index maps. Also gives a tab its title: the
 * last name of the path with invalid UTF-8 shown as U+FFFD, or "Untitled.md" when there is no path
 * or no usable name.
 */
#include "ui/app/document.h"

#include <filesystem>

#include "core/base/utf8.h"

namespace tsry {

Document init_document(uint64_t id) {
    Document d;
    d.id = id;
    d.buffer = new_buffer(Rope());
    d.markdown.by_level = new_index_maps();
    return d;
}

namespace {

// File names on Linux are bytes; show invalid UTF-8 as U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        Utf8Check c = check_utf8(bytes);
        out.append(bytes.substr(0, c.valid_len));
        if (c.state == Utf8State::Complete) break;
        out.append("\xEF\xBF\xBD");
        // Drops the valid prefix and the one bad byte, then any continuation bytes after it, so
        // one broken sequence yields a single U+FFFD.
        bytes.remove_prefix(c.valid_len + 1);
        while (!bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 0xC0) == 0x80)
            bytes.remove_prefix(1);
    }
    return out;
}

}  // namespace

std::string tab_title(const Document& d) {
    if (d.path) {
        std::filesystem::path p(*d.path);
        std::string name = p.filename().string();
        if (!name.empty() && name != "." && name != "..") return replace_invalid_utf8(name);
    }
    return "Untitled.md";
}

}  // namespace tsry
