// Opening files into documents.
#include "ui/documents/open.h"

#include <algorithm>

#include "base/name_text.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/state/window_services.h"
#include "ui/tasks/dialog_tasks.h"
#include "ui/tasks/document_tasks.h"

namespace tsry {

namespace {

// The pane showing the id, and the tab's index there.
struct TabPlace {
    SplitPane* pane = nullptr;
    size_t index = 0;
};

std::vector<PaneRect> panes_in_layout_order(const App& app) {
    std::vector<PaneRect> panes;
    layout_splits(app.split_tree, Rect{0, 0, 1, 1}, panes);
    return panes;
}

std::optional<DocumentId> open_document_with_path(const App& app, const RelativePath& clean) {
    for (const auto& [id, d] : app.documents) {
        if (!d.path || d.storage != app.workspace.workspace_storage) continue;
        RelativePath p = parse_relative_path(*d.path);
        if (p.relative && p.names == clean.names) return id;
    }
    return std::nullopt;
}

void focus_document(App& app, DocumentId id, uint64_t cursor) {
    for (const PaneRect& pr : panes_in_layout_order(app)) {
        SplitPane* pane = find_pane(app.split_tree, pr.pane_id);
        if (!pane) continue;
        auto it = std::find(pane->tabs.begin(), pane->tabs.end(), id);
        if (it == pane->tabs.end()) continue;
        pane->active = static_cast<uint64_t>(it - pane->tabs.begin());
        app.active_pane = pane->pane_id;
    }
    Document& d = app.documents.at(id);
    uint64_t at = std::min<uint64_t>(cursor, d.buffer.text.len_chars());
    d.buffer.cursor = at;
    d.buffer.anchor = at;
    ensure_cursor_visible(d.view, d.buffer);
}

// The active pane's active tab when it holds an empty untitled note.
std::optional<TabPlace> empty_untitled_tab(App& app) {
    SplitPane* pane = find_pane(app.split_tree, app.active_pane);
    if (!pane || pane->active >= pane->tabs.size()) return std::nullopt;
    auto it = app.documents.find(pane->tabs[pane->active]);
    if (it == app.documents.end()) return std::nullopt;
    const Document& d = it->second;
    if (!is_untitled(d) || !d.buffer.text.empty()) return std::nullopt;
    return TabPlace{pane, pane->active};
}

// The file takes the empty note's place in its tab strip under an id of its
// own: a message still under way for the note (a save-as answer, an
// analysis) must not land on the file.
DocumentId replace_untitled_tab(App& app, TabPlace place) {
    DocumentId old_id = place.pane->tabs[place.index];
    DocumentId id{app.next_id++};
    place.pane->tabs[place.index] = id;
    auto node = app.documents.extract(old_id);
    if (!node.empty()) drop_later(app, std::move(node.mapped()));
    // The worker forgets the note's index.
    (void)app.markdown_requests.send(AnalysisRequest{0, 0, old_id, 0, 0, std::nullopt});
    return id;
}

// The components of an absolute path, empty and "." ones skipped.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") out.push_back(part);
        start = end + 1;
    }
    return out;
}

}  // namespace

std::optional<std::string> path_below(std::string_view path, std::string_view folder) {
    std::vector<std::string_view> p = components(path);
    const std::vector<std::string_view> f = components(folder);
    const size_t skip = f.size();
    if (p.size() <= skip || !std::equal(f.begin(), f.end(), p.begin())) return std::nullopt;
    std::string out;
    for (size_t i = skip; i < p.size(); ++i) {
        if (!out.empty()) out.push_back('/');
        out.append(p[i]);
    }
    return out;
}

bool same_folder(std::string_view path, std::string_view folder) {
    return components(path) == components(folder);
}

std::string backslash_refused(std::string_view name) {
    return "Cannot open " + name_text(name) + ": the name contains a backslash";
}

bool open_document(App& app, std::string path, uint64_t cursor) {
    RelativePath parsed = parse_relative_path(path);
    if (!parsed.relative || parsed.names.empty()) {
        set_status(app, "Invalid workspace-relative path");
        return false;
    }
    std::string clean = clean_relative_path(parsed);
    if (!app.workspace.workspace_storage) return false;

    if (auto open = open_document_with_path(app, parsed)) {
        focus_document(app, *open, cursor);
        update_title(app);
        request_redraw(app);
        return true;
    }

    DocumentId id{};
    if (auto place = empty_untitled_tab(app)) {
        id = replace_untitled_tab(app, *place);
    } else {
        id = new_document(app, app.active_pane);
    }
    Document d = init_document(id);
    d.path = clean;
    d.root = app.workspace.workspace_root;
    d.storage = app.workspace.workspace_storage;
    d.file_state = FileState::Loading;
    d.pending_cursor = cursor;
    d.disk_text_known = true;
    app.documents.insert_or_assign(id, std::move(d));

    app.workspace.workspace_storage->load(clean, load_result_callback(app.proxy, id));
    update_title(app);
    request_redraw(app);
    return true;
}

void open_file_path(App& app, std::string path) {
    std::vector<std::optional<std::string>> one;
    one.emplace_back(std::move(path));
    open_file_paths(app, std::move(one));
}

void open_file_paths(App& app, std::vector<std::optional<std::string>> paths) {
    const auto& root = app.workspace.workspace_root;
    const auto inside = [&](const std::optional<std::string>& p) {
        return p && root && (same_folder(*p, *root) || path_below(*p, *root));
    };
    const auto open_inside = [&] {
        for (const auto& p : paths) {
            if (!inside(p)) continue;
            // The root itself is refused there as an invalid relative path.
            const std::string below = path_below(*p, *root).value_or("");
            if (holds_backslash(below)) {
                set_status(app, backslash_refused(below));
                continue;
            }
            open_document(app, below, 0);
        }
    };
    const bool foreign = std::ranges::any_of(paths, [](const auto& p) { return !p; });
    const bool outside = std::ranges::any_of(paths, [&](const auto& p) { return p && !inside(p); });
    if (!outside) {
        open_inside();
        if (foreign) set_status(app, "Cannot open this file");
        return;
    }
    if (std::ranges::any_of(app.documents,
                            [](const auto& entry) { return document_dirty(entry.second); })) {
        open_inside();
        set_status(app, "Save your edits before changing workspace.");
        return;
    }
    // One thread for the whole drop, so that its files are taken in their
    // order when the answer comes.
    ResolveOutsideJob job{app.proxy, std::move(paths), resolve_outside_path};
    spawn(app, [job = std::move(job)] { resolve_outside_file_thread(job); });
}

std::optional<std::pair<std::string, std::string>> resolve_outside_path(std::string_view path) {
    auto canonical = canonical_path(std::string(path));
    if (!canonical) return std::nullopt;
    const PathSplit split = split_at_last_slash(*canonical);
    if (split.folder.empty() || split.name.empty()) return std::nullopt;
    return std::make_pair(std::string(split.folder), std::string(split.name));
}

void watch_document_file(App& app, DocumentId id) {
    auto it = app.documents.find(id);
    if (it == app.documents.end()) return;
    const Document& d = it->second;
    if (same_root(d.root, app.workspace.workspace_root)) return;
    if (!d.storage || !d.path) return;
    DocumentWatchJob job{app.proxy, *d.path, d.storage, id};
    spawn(app, [job = std::move(job)] { watch_document_thread(job); });
}

}  // namespace tsry
