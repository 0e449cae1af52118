// Not built yet: creating, moving and closing documents.
#include "ui/app/app.h"
#include "ui/documents/documents.h"

namespace tsry {

// Each of these App overloads returns a fixed value whatever its arguments: 0 for ids, false for
// the dirty check, and an empty list for the path queries. place_tab and close_document do
// nothing.
uint64_t new_document(App&, uint64_t) {
    return 0;
}
void place_tab(App&, bool, bool, TabSource) {}
void close_document(App&, uint64_t, bool) {}
uint64_t reset_documents(App&) {
    return 0;
}
bool dirty_document_under(const App&, const std::optional<std::string>&, std::string_view) {
    return false;
}
std::vector<uint64_t> documents_at_path(const App&, std::string_view,
                                        const std::optional<std::string>&) {
    return {};
}
std::vector<uint64_t> documents_under_path(const App&, const std::optional<std::string>&,
                                           std::string_view) {
    return {};
}

}  // namespace tsry
