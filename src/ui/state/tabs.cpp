#include "ui/state/tabs.h"

#include "ui/state/app.h"

namespace tsry {

std::optional<DocumentId> active_document_id(const App& app) {
    const SplitPane* pane = find_pane(app.split_tree, app.active_pane);
    if (pane == nullptr || pane->active >= pane->tabs.size()) return std::nullopt;
    return pane->tabs[pane->active];
}

Document* find_document(App& app, DocumentId id) {
    auto it = app.documents.find(id);
    return it == app.documents.end() ? nullptr : &it->second;
}

const Document* find_document(const App& app, DocumentId id) {
    auto it = app.documents.find(id);
    return it == app.documents.end() ? nullptr : &it->second;
}

Document* active_document(App& app) {
    auto id = active_document_id(app);
    return id ? find_document(app, *id) : nullptr;
}

const Document* active_document(const App& app) {
    auto id = active_document_id(app);
    return id ? find_document(app, *id) : nullptr;
}

}  // namespace tsry
