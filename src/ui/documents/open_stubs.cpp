// Not built yet: opening documents.
#include "ui/app/app.h"
#include "ui/documents/open.h"

namespace tsry {

// Reports nothing opened for any path and cursor.
bool open_document(App&, std::string, uint64_t) {
    return false;
}
void open_file_path(App&, std::string) {}
// Yields none for every path, so no outside path resolves.
std::optional<std::pair<std::string, std::string>> resolve_outside_path(std::string_view) {
    return std::nullopt;
}
void watch_document_file(App&, uint64_t) {}

}  // namespace tsry
