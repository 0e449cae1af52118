#include "ui/documents/documents.h"

#include <algorithm>

#include "core/storage/workspace_path.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/state/overlay.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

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

PaneId first_pane_id(const SplitTree& node) {
    const SplitTree* n = &node;
    while (const auto* split = std::get_if<SplitPair>(&n->node)) n = split->first.get();
    return std::get<SplitPane>(n->node).pane_id;
}

// Removes every tab of the document from the pane. The active tab stays
// active when a tab before it goes (its index moves down with it); when the
// active tab itself goes, the one after it (or the last) takes its place.
void remove_tab(SplitPane& pane, DocumentId id) {
    const auto before_active =
        std::count(pane.tabs.begin(),
                   pane.tabs.begin() + std::min<uint64_t>(pane.active, pane.tabs.size()), id);
    std::erase(pane.tabs, id);
    pane.active -= static_cast<uint64_t>(before_active);
    pane.active = pane.tabs.empty() ? 0 : std::min<uint64_t>(pane.active, pane.tabs.size() - 1);
}

// Tells the Markdown worker to forget the document; a worker that is gone
// has nothing to forget.
void forget_analysis(App& app, DocumentId id) {
    AnalysisRequest forget;
    forget.doc_id = id;
    app.markdown_requests.send(std::move(forget));
}

uint64_t take_id(App& app) {
    return app.next_id++;
}

}  // namespace

void activate_tab(App& app, DocumentId id) {
    std::vector<PaneRect> panes;
    layout_splits(app.split_tree, Rect{0, 0, 1, 1}, panes);
    for (const PaneRect& p : panes) {
        SplitPane* pane = find_pane(app.split_tree, p.pane_id);
        if (pane == nullptr) continue;
        for (size_t i = 0; i < pane->tabs.size(); ++i) {
            if (pane->tabs[i] != id) continue;
            pane->active = i;
            app.active_pane = pane->pane_id;
            return;
        }
    }
}

DocumentId new_document(App& app, PaneId pane_id) {
    const DocumentId id{take_id(app)};
    app.documents.insert_or_assign(id, init_document(id));
    if (SplitPane* pane = find_pane(app.split_tree, pane_id)) {
        pane->tabs.push_back(id);
        pane->active = pane->tabs.size() - 1;
    }
    update_title(app);
    request_redraw(app);
    return id;
}

void place_tab(App& app, NewPaneSide side, TabSource source) {
    // Nothing to split, or a tab of no document: nothing changes.
    if (find_pane(app.split_tree, app.active_pane) == nullptr) return;
    if (const auto* tab = std::get_if<ExistingTab>(&source);
        tab && !find_document(app, tab->document))
        return;

    const PaneId pane_id{take_id(app)};
    DocumentId document{};
    if (const auto* tab = std::get_if<ExistingTab>(&source)) {
        document = tab->document;
        if (SplitPane* from = find_pane(app.split_tree, tab->source_pane))
            remove_tab(*from, document);
    } else {
        document = DocumentId{take_id(app)};
        app.documents.insert_or_assign(document, init_document(document));
    }

    SplitPane pane{{document}, pane_id, 0};
    const bool down = side == NewPaneSide::Below || side == NewPaneSide::Above;
    const bool before = side == NewPaneSide::Left || side == NewPaneSide::Above;
    split_pane(app.split_tree, app.active_pane, std::move(pane), down, before);
    app.active_pane = pane_id;
    collapse_split(app.split_tree);
    update_title(app);
    request_redraw(app);
}

void close_document(App& app, DocumentId id, CloseMode mode) {
    if (mode == CloseMode::Ask) {
        const Document* d = find_document(app, id);
        if (d != nullptr && document_dirty(*d)) {
            app.modal.overlay = fresh_overlay(ov::UnsavedClose{id});
            request_redraw(app);
            return;
        }
    }

    if (auto node = app.documents.extract(id)) {
        forget_analysis(app, id);
        const Document& d = node.mapped();
        if (d.path) {
            // The root as the document had it: after a workspace switch the
            // tab must still reopen this file, not a namesake in the new one.
            SessionTab tab;
            if (d.root) tab.root = *d.root;
            tab.path = *d.path;
            tab.cursor = d.buffer.cursor;
            tab.top = d.view.layout_start;
            app.closed_tabs.push_back(std::move(tab));
        }
        drop_later(app, std::move(node));
    }

    for_each_pane(app.split_tree, [id](SplitPane& pane) { remove_tab(pane, id); });
    collapse_split(app.split_tree);
    if (find_pane(app.split_tree, app.active_pane) == nullptr)
        app.active_pane = first_pane_id(app.split_tree);
    if (app.documents.empty()) new_document(app, app.active_pane);
    update_title(app);
    request_redraw(app);
}

DocumentId reset_documents(App& app) {
    for (const auto& [id, d] : app.documents) forget_analysis(app, id);
    drop_later(app, std::exchange(app.documents, {}));
    const PaneId pane_id{take_id(app)};
    app.split_tree = SplitTree{SplitPane{{}, pane_id, 0}};
    app.active_pane = pane_id;
    return new_document(app, pane_id);
}

bool dirty_document_under(const App& app, const std::optional<std::string>& root,
                          std::string_view path) {
    return std::any_of(app.documents.begin(), app.documents.end(), [&](const auto& entry) {
        const Document& d = entry.second;
        return same_root(d.root, root) && d.path && path_at_or_under(*d.path, path) &&
               document_dirty(d);
    });
}

std::vector<DocumentId> documents_at_path(const App& app, std::string_view path,
                                          const std::optional<std::string>& root) {
    std::vector<DocumentId> out;
    for (const auto& [id, d] : app.documents)
        if (d.path && same_path(*d.path, path) && same_root(d.root, root) && !is_loading(d) &&
            !is_saving(d))
            out.push_back(id);
    return out;
}

std::vector<DocumentId> documents_under_path(const App& app, const std::optional<std::string>& root,
                                             std::string_view path) {
    std::vector<DocumentId> out;
    for (const auto& [id, d] : app.documents)
        if (d.path && same_root(d.root, root) && path_at_or_under(*d.path, path)) out.push_back(id);
    return out;
}

}  // namespace tsry
