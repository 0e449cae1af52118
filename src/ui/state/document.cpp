#include "ui/state/document.h"

#include <filesystem>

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
        std::filesystem::path p(*d.path);
        std::string name = p.filename().string();
        if (!name.empty() && name != "." && name != "..") return name_text(name);
    }
    return "Untitled.md";
}

}  // namespace tsry
