/*
 * Keeps the document map and the split tree of panes in step. Document ids and pane ids come from
 * one counter. New or moved tabs are placed into panes, and closing a document removes it from the
 * map and from every pane before the tree is collapsed. A closed document that has a path is
 * remembered as a session tab, and its entry goes to drop_later. The Markdown worker is told to
 * forget each removed id, and the queries at the end find documents by root and path.
 */
#include "ui/documents/documents.h"

#include <algorithm>

#include "core/storage/workspace_path.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/state/effects.h"
#include "ui/state/overlay.h"

namespace tsry {
namespace {

// Visits the leaves in order, the first child before the second; every inner node is a SplitPair
// of two subtrees.
template <class F>
void for_each_pane(SplitTree& node, F&& f) {
    if (auto* pane = std::get_if<SplitPane>(&node.node)) {
        f(*pane);
        return;
    }
    auto& split = std::get<SplitPair>(node.node);
    for_each_pane(*split.first, f);
    for_each_pane(*split.second, f);
}

// Follows first children down to the leftmost leaf, which becomes the active pane after a close
// removes the old one.
PaneId first_pane_id(const SplitTree& node) {
    const SplitTree* n = &node;
    while (const auto* split = std::get_if<SplitPair>(&n->node)) n = split->first.get();
    return std::get<SplitPane>(n->node).pane_id;
}

// Removes every tab of the document from the pane. The active tab stays
// active when a tab before it goes (its index moves down with it); when the
// active tab itself goes, the one after it (or the last) takes its place.
void remove_tab(SplitPane& pane, DocumentId id) {
    // Example: tabs [A, X, B, X, C] with active 3 (the second X) and id X. One X lies before index
    // 3, so after erasing the tabs are [A, B, C] and active is 3-1=2, which is C, the tab after
    // the removed one.
    const auto before_active =
        std::count(pane.tabs.begin(),
                   pane.tabs.begin() + std::min<uint64_t>(pane.active, pane.tabs.size()), id);
    std::erase(pane.tabs, id);
    pane.active -= static_cast<uint64_t>(before_active);
    // The clamp moves an active index that was past the end onto the new last tab, and points an
    // emptied pane at 0.
    pane.active = pane.tabs.empty() ? 0 : std::min<uint64_t>(pane.active, pane.tabs.size() - 1);
}

// Pane ids and document ids share this counter, so no id is handed out twice.
uint64_t take_id(Tabs& tabs) {
    return tabs.next_id++;
}

}  // namespace

// A worker that is gone has nothing to forget.
void forget_analysis(const AppServices& services, DocumentId id) {
    AnalysisRequest forget;
    forget.doc_id = id;
    services.markdown_requests.send(std::move(forget));
}

void activate_tab(Tabs& tabs, DocumentId id) {
    std::vector<PaneRect> panes;
    layout_splits(tabs.split_tree, Rect{0, 0, 1, 1}, panes);
    for (const PaneRect& p : panes) {
        SplitPane* pane = find_pane(tabs.split_tree, p.pane_id);
        if (pane == nullptr) continue;
        for (size_t i = 0; i < pane->tabs.size(); ++i) {
            if (pane->tabs[i] != id) continue;
            pane->active = i;
            tabs.active_pane = pane->pane_id;
            return;
        }
    }
}

DocumentId new_document(Tabs& tabs, Effects& fx, PaneId pane_id) {
    const DocumentId id{take_id(tabs)};
    tabs.documents.insert_or_assign(id, init_document(id));
    if (SplitPane* pane = find_pane(tabs.split_tree, pane_id)) {
        pane->tabs.push_back(id);
        pane->active = pane->tabs.size() - 1;
    }
    fx.title = fx.redraw = true;
    return id;
}

void place_tab(Tabs& tabs, Effects& fx, NewPaneSide side, TabSource source) {
    // Nothing to split, or a tab of no document: nothing changes.
    if (find_pane(tabs.split_tree, tabs.active_pane) == nullptr) return;
    if (const auto* tab = std::get_if<ExistingTab>(&source);
        tab && !find_document(tabs, tab->document))
        return;

    const PaneId pane_id{take_id(tabs)};
    DocumentId document{};
    if (const auto* tab = std::get_if<ExistingTab>(&source)) {
        document = tab->document;
        // The tab leaves its source pane before the split, so the document is shown only in the
        // new pane.
        if (SplitPane* from = find_pane(tabs.split_tree, tab->source_pane))
            remove_tab(*from, document);
    } else {
        document = DocumentId{take_id(tabs)};
        tabs.documents.insert_or_assign(document, init_document(document));
    }

    SplitPane pane{{document}, pane_id, 0};
    const bool down = side == NewPaneSide::Below || side == NewPaneSide::Above;
    // before is true for Left and Above, which puts the new pane ahead of the active one in the
    // split.
    const bool before = side == NewPaneSide::Left || side == NewPaneSide::Above;
    split_pane(tabs.split_tree, tabs.active_pane, std::move(pane), down, before);
    tabs.active_pane = pane_id;
    collapse_split(tabs.split_tree);
    fx.title = fx.redraw = true;
}

void close_document(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                    DocumentId id, CloseMode mode) {
    // Discard skips this check, and so does a missing document; both go on to the pane cleanup
    // below.
    if (mode == CloseMode::Ask) {
        const Document* d = find_document(tabs, id);
        if (d != nullptr && document_dirty(*d)) {
            modal.overlay = fresh_overlay(ov::UnsavedClose{id});
            fx.redraw = true;
            return;
        }
    }

    if (auto node = tabs.documents.extract(id)) {
        forget_analysis(services, id);
        const Document& d = node.mapped();
        if (d.path) {
            // The root as the document had it: after a workspace switch the
            // tab must still reopen this file, not a namesake in the new one.
            SessionTab tab;
            if (d.root) tab.root = *d.root;
            tab.path = *d.path;
            tab.cursor = d.buffer.cursor;
            tab.top = d.view.layout_start;
            tabs.closed_tabs.push_back(std::move(tab));
        }
        drop_later(services, std::move(node));
    }

    // Runs even when the id was not in the map, so that any leftover tabs of it still leave every
    // pane.
    for_each_pane(tabs.split_tree, [id](SplitPane& pane) { remove_tab(pane, id); });
    collapse_split(tabs.split_tree);
    if (find_pane(tabs.split_tree, tabs.active_pane) == nullptr)
        tabs.active_pane = first_pane_id(tabs.split_tree);
    // Closing the last document opens a fresh untitled one, so the map keeps at least one document
    // after a close.
    if (tabs.documents.empty()) new_document(tabs, fx, tabs.active_pane);
    fx.title = fx.redraw = true;
}

DocumentId reset_documents(Tabs& tabs, const AppServices& services, Effects& fx) {
    for (const auto& [id, d] : tabs.documents) forget_analysis(services, id);
    drop_later(services, std::exchange(tabs.documents, {}));
    const PaneId pane_id{take_id(tabs)};
    // The tree becomes a single empty pane, and new_document then gives it one untitled tab.
    tabs.split_tree = SplitTree{SplitPane{{}, pane_id, 0}};
    tabs.active_pane = pane_id;
    return new_document(tabs, fx, pane_id);
}

bool any_dirty(const Tabs& tabs) {
    return std::any_of(tabs.documents.begin(), tabs.documents.end(),
                       [](const auto& entry) { return document_dirty(entry.second); });
}

bool dirty_document_under(const Tabs& tabs, const std::optional<std::string>& root,
                          std::string_view path) {
    return std::any_of(tabs.documents.begin(), tabs.documents.end(), [&](const auto& entry) {
        const Document& d = entry.second;
        // Matches the path itself or anything below it, but only among documents that have a path
        // and share the given root.
        return same_root(d.root, root) && d.path && path_at_or_under(*d.path, path) &&
               document_dirty(d);
    });
}

std::vector<DocumentId> documents_at_path(const Tabs& tabs, std::string_view path,
                                          const std::optional<std::string>& root) {
    std::vector<DocumentId> out;
    for (const auto& [id, d] : tabs.documents)
        if (d.path && same_path(*d.path, path) && same_root(d.root, root) && !is_loading(d) &&
            !is_saving(d))
            out.push_back(id);
    return out;
}

std::vector<DocumentId> documents_under_path(const Tabs& tabs,
                                             const std::optional<std::string>& root,
                                             std::string_view path) {
    std::vector<DocumentId> out;
    for (const auto& [id, d] : tabs.documents)
        if (d.path && same_root(d.root, root) && path_at_or_under(*d.path, path)) out.push_back(id);
    return out;
}

}  // namespace tsry
