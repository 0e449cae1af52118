// Rebuilding stored panes and tabs, and the start-up restore of a session.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/storage/workspace_path.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/gui/shell_style.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/state/effects.h"
#include "ui/tasks/document_tasks.h"
#include "ui/workspace/workspace.h"
#include "ui/workspace/workspace_tabs.h"

namespace tsry {
namespace {

// One stored tab as a loading document; none when its path is unusable.
// What restoring tabs works on.
struct Restore {
    Tabs& tabs;
    const WorkspaceState& workspace;
    const AppServices& services;
    Effects& fx;
};

std::optional<DocumentId> restore_tab(Restore& r, SessionTab tab) {
    if (holds_backslash(tab.path)) {
        set_status(r.fx, backslash_refused(tab.path));
        return std::nullopt;
    }
    // A file whose folder now lies inside the workspace is a workspace file:
    // an own storage would let the tree open a second document on it.
    adopt_workspace_root(r.workspace, tab);
    const RelativePath parsed = parse_relative_path(tab.path);
    // Only plain names: an absolute path or ".." would reach outside the root.
    if (!parsed.relative || parsed.names.empty()) return std::nullopt;

    const WorkspaceState& ws = r.workspace;
    const DocumentId id{r.tabs.next_id++};
    Document d = init_document(id);
    d.path = clean_relative_path(parsed);
    d.root = tab.root ? tab.root : ws.workspace_root;
    if (same_root(d.root, ws.workspace_root)) {
        d.storage = ws.workspace_storage;
    } else {
        d.storage = r.services.open_storage(*d.root);
    }
    d.pending_cursor = tab.cursor;
    d.view.layout_start = tab.top;
    d.disk_text_known = true;
    if (d.storage) {
        d.file_state = FileState::Loading;  // restore_pane starts the load
    } else {
        // A workspace tab without a workspace has nothing to load from; an
        // empty note in its place would look like an emptied file.
        d.file_state = FileState::LoadFailed;
        set_status(r.fx, "Cannot load " + tab_title(d) + ": no workspace folder is open");
    }
    watch_document_file(d, r.workspace, r.services);
    r.tabs.documents.insert_or_assign(id, std::move(d));
    return id;
}

// The loads of one restore. The tabs shown first load at once; the others
// start when the first of those delivers its first piece (or fails), so
// their threads do not compete with the first screen.
struct RestoreLoads {
    std::vector<DocumentId> shown;
    std::vector<DocumentId> hidden;
};

// The loads that wait, started once from whichever thread comes first.
struct WaitingLoads {
    std::once_flag started;
    std::vector<std::pair<std::shared_ptr<const StorageBackend>, std::string>> files;
    std::vector<LoadCallback> callbacks;

    void start() {
        std::call_once(started, [this] {
            for (size_t i = 0; i < files.size(); ++i)
                files[i].first->load(files[i].second, std::move(callbacks[i]));
        });
    }
};

void start_loads(const Restore& r, const RestoreLoads& loads) {
    auto waiting = std::make_shared<WaitingLoads>();
    for (DocumentId id : loads.hidden) {
        const Document& d = r.tabs.documents.at(id);
        if (!is_loading(d)) continue;
        waiting->files.emplace_back(d.storage, *d.path);
        waiting->callbacks.push_back(load_result_callback(r.services.proxy, id));
    }
    bool any_shown = false;
    for (DocumentId id : loads.shown) {
        const Document& d = r.tabs.documents.at(id);
        if (!is_loading(d)) continue;
        any_shown = true;
        d.storage->load(
            *d.path, [post = load_result_callback(r.services.proxy, id), waiting](LoadEvent event) {
                post(std::move(event));
                waiting->start();
            });
    }
    if (!any_shown) waiting->start();
}

SplitTree restore_pane(Restore& r, SessionPane pane, RestoreLoads& loads) {
    const PaneId pane_id{r.tabs.next_id++};
    std::vector<DocumentId> tabs;
    for (SessionTab& tab : pane.tabs) {
        if (auto id = restore_tab(r, std::move(tab))) tabs.push_back(*id);
    }
    if (tabs.empty()) {
        const DocumentId id{r.tabs.next_id++};
        r.tabs.documents.emplace(id, init_document(id));
        tabs.push_back(id);
    }
    const uint64_t active = std::min<uint64_t>(pane.active, tabs.size() - 1);
    for (size_t i = 0; i < tabs.size(); ++i)
        (i == active ? loads.shown : loads.hidden).push_back(tabs[i]);
    return SplitTree{SplitPane{std::move(tabs), pane_id, active}};
}

SplitTree restore_node(Restore& r, SessionSplit split, RestoreLoads& loads) {
    if (auto* pane = std::get_if<SessionPane>(&split.node))
        return restore_pane(r, std::move(*pane), loads);
    auto& pair = std::get<SessionSplitPair>(split.node);
    SplitTree first = restore_node(r, std::move(*pair.first), loads);
    SplitTree second = restore_node(r, std::move(*pair.second), loads);
    const float ratio = std::isfinite(pair.ratio) ? std::clamp(pair.ratio, 0.15f, 0.85f) : 0.5f;
    return SplitTree{SplitPair(std::move(first), std::move(second), ratio, pair.down)};
}

PaneId first_pane(const SplitTree& node) {
    const SplitTree* n = &node;
    while (const auto* pair = std::get_if<SplitPair>(&n->node)) n = pair->first.get();
    return std::get<SplitPane>(n->node).pane_id;
}

}  // namespace

SplitTree restore_split(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                        Effects& fx, SessionSplit split) {
    Restore r{tabs, workspace, services, fx};
    RestoreLoads loads;
    SplitTree tree = restore_node(r, std::move(split), loads);
    start_loads(r, loads);
    return tree;
}

float stored_panel_width(float width, float fallback) {
    // NaN fails both comparisons and takes the fallback.
    return width >= kStyle.panel_min_width && width <= kStyle.panel_max_width ? width : fallback;
}

void apply_session(ShellContext& c, PanelState& panels, Session session) {
    if (session.workspace)
        open_workspace(c.workspace, c.modal, c.services, c.fx, *session.workspace);
    panels.tree_width = stored_panel_width(session.tree_width, kStyle.tree_width);
    panels.outline_width = stored_panel_width(session.outline_width, kStyle.outline_width);
    c.workspace.recent_folders.clear();
    c.workspace.recent_folders = std::move(session.recent);
    panels.show_tree = session.show_tree;
    panels.show_outline = session.show_outline;
    if (!session.split) return;  // the pane layout and its untitled tab stay

    for (const auto& [id, d] : c.tabs.documents) forget_analysis(c.services, id);
    drop_later(c.services, std::exchange(c.tabs.documents, {}));
    c.tabs.split_tree =
        restore_split(c.tabs, c.workspace, c.services, c.fx, std::move(*session.split));
    c.tabs.active_pane = first_pane(c.tabs.split_tree);
    if (session.layout_simplified)
        set_status(c.fx, "The saved pane layout nested more than 64 splits and was simplified");
}

}  // namespace tsry
