/*
 * Resolves documents by id in the tabs' document map, and finds the active one through the
 * selected tab of the active pane. Each lookup has a const and a non-const form and returns null
 * or nullopt rather than failing.
 */
#include "ui/state/tabs.h"

#include "ui/state/app.h"

namespace tsry {

std::optional<DocumentId> active_document_id(const Tabs& tabs) {
    const SplitPane* pane = find_pane(tabs.split_tree, tabs.active_pane);
    // A missing pane, or an active index past the pane's tab list (for example active 0 in a pane
    // with no tabs), yields no document id.
    if (pane == nullptr || pane->active >= pane->tabs.size()) return std::nullopt;
    return pane->tabs[pane->active];
}

Document* find_document(Tabs& tabs, DocumentId id) {
    auto it = tabs.documents.find(id);
    return it == tabs.documents.end() ? nullptr : &it->second;
}

const Document* find_document(const Tabs& tabs, DocumentId id) {
    auto it = tabs.documents.find(id);
    return it == tabs.documents.end() ? nullptr : &it->second;
}

Document* active_document(Tabs& tabs) {
    auto id = active_document_id(tabs);
    return id ? find_document(tabs, *id) : nullptr;
}

const Document* active_document(const Tabs& tabs) {
    auto id = active_document_id(tabs);
    return id ? find_document(tabs, *id) : nullptr;
}

}  // namespace tsry
