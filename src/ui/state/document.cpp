#include "ui/state/document.h"

#include "base/name_text.h"

namespace tsry {

Document init_document(DocumentId id) {
    Document d;
    d.id = id;
    d.buffer = new_buffer(Rope());
    d.markdown.by_level = new_index_maps();
    return d;
}

std::string tab_title(const Document& d) {
    if (d.path) {
        // A document's path is relative, its names separated by "/" (or "\"
        // as typed on Windows): the title is the last one.
        const std::string_view path = *d.path;
        const size_t cut = path.find_last_of("/\\");
        const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
        if (!name.empty() && name != "." && name != "..") return name_text(name);
    }
    return "Untitled.md";
}

}  // namespace tsry
