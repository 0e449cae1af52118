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
#include "ui/state/effects.h"
#include "ui/tasks/dialog_tasks.h"
#include "ui/tasks/document_tasks.h"

namespace tsry {

namespace {

// The pane showing the id, and the tab's index there.
struct TabPlace {
    SplitPane* pane = nullptr;
    size_t index = 0;
};

std::vector<PaneRect> panes_in_layout_order(const Tabs& tabs) {
    std::vector<PaneRect> panes;
    layout_splits(tabs.split_tree, Rect{0, 0, 1, 1}, panes);
    return panes;
}

std::optional<DocumentId> open_document_with_path(const Tabs& tabs, const WorkspaceState& workspace,
                                                  const RelativePath& clean) {
    for (const auto& [id, d] : tabs.documents) {
        if (!d.path || d.storage != workspace.workspace_storage) continue;
        RelativePath p = parse_relative_path(*d.path);
        if (p.relative && p.names == clean.names) return id;
    }
    return std::nullopt;
}

void focus_document(Tabs& tabs, DocumentId id, uint64_t cursor) {
    for (const PaneRect& pr : panes_in_layout_order(tabs)) {
        SplitPane* pane = find_pane(tabs.split_tree, pr.pane_id);
        if (!pane) continue;
        auto it = std::find(pane->tabs.begin(), pane->tabs.end(), id);
        if (it == pane->tabs.end()) continue;
        pane->active = static_cast<uint64_t>(it - pane->tabs.begin());
        tabs.active_pane = pane->pane_id;
    }
    Document& d = tabs.documents.at(id);
    uint64_t at = std::min<uint64_t>(cursor, d.buffer.text.len_chars());
    d.buffer.cursor = at;
    d.buffer.anchor = at;
    ensure_cursor_visible(d.view, d.buffer);
}

// The active pane's active tab when it holds an empty untitled note.
std::optional<TabPlace> empty_untitled_tab(Tabs& tabs) {
    SplitPane* pane = find_pane(tabs.split_tree, tabs.active_pane);
    if (!pane || pane->active >= pane->tabs.size()) return std::nullopt;
    auto it = tabs.documents.find(pane->tabs[pane->active]);
    if (it == tabs.documents.end()) return std::nullopt;
    const Document& d = it->second;
    if (!is_untitled(d) || !d.buffer.text.empty()) return std::nullopt;
    return TabPlace{pane, pane->active};
}

// The file takes the empty note's place in its tab strip under an id of its
// own: a message still under way for the note (a save-as answer, an
// analysis) must not land on the file.
DocumentId replace_untitled_tab(Tabs& tabs, const AppServices& services, TabPlace place) {
    DocumentId old_id = place.pane->tabs[place.index];
    DocumentId id{tabs.next_id++};
    place.pane->tabs[place.index] = id;
    auto node = tabs.documents.extract(old_id);
    if (!node.empty()) drop_later(services, std::move(node.mapped()));
    // The worker forgets the note's index.
    forget_analysis(services, old_id);
    return id;
}

// The components of an absolute path, empty and "." ones skipped. A path
// that does not start with "/" is a Windows one ("C:\a", "\\?\C:\a"),
// where "\" separates as well.
std::vector<std::string_view> components(std::string_view path) {
    const std::string_view separators = path.starts_with('/') ? "/" : "/\\";
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find_first_of(separators, start), path.size());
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

bool open_document(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                   Effects& fx, std::string path, uint64_t cursor) {
    RelativePath parsed = parse_relative_path(path);
    if (!parsed.relative || parsed.names.empty()) {
        set_status(fx, "Invalid workspace-relative path");
        fx.redraw = true;
        return false;
    }
    std::string clean = clean_relative_path(parsed);
    if (!workspace.workspace_storage) return false;

    if (auto open = open_document_with_path(tabs, workspace, parsed)) {
        focus_document(tabs, *open, cursor);
        fx.title = fx.redraw = true;
        return true;
    }

    DocumentId id{};
    if (auto place = empty_untitled_tab(tabs)) {
        id = replace_untitled_tab(tabs, services, *place);
    } else {
        id = new_document(tabs, fx, tabs.active_pane);
    }
    Document d = init_document(id);
    d.path = clean;
    d.root = workspace.workspace_root;
    d.storage = workspace.workspace_storage;
    d.file_state = FileState::Loading;
    d.pending_cursor = cursor;
    d.disk_text_known = true;
    tabs.documents.insert_or_assign(id, std::move(d));

    workspace.workspace_storage->load(clean, load_result_callback(services.proxy, id));
    fx.title = fx.redraw = true;
    return true;
}

void open_file_path(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                    Effects& fx, std::string path) {
    std::vector<std::optional<std::string>> one;
    one.emplace_back(std::move(path));
    open_file_paths(tabs, workspace, services, fx, std::move(one));
}

void open_file_paths(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                     Effects& fx, std::vector<std::optional<std::string>> paths) {
    const auto& root = workspace.workspace_root;
    // Known to be inside by its text alone; a ".." could lead anywhere, so
    // such a path is resolved first like one from outside.
    const auto inside = [&](const std::optional<std::string>& p) {
        if (!p || !root) return false;
        if (same_folder(*p, *root)) return true;
        const auto below = path_below(*p, *root);
        return below && parse_relative_path(*below).relative;
    };
    const auto open_inside = [&] {
        for (const auto& p : paths) {
            if (!inside(p)) continue;
            // The root itself is refused there as an invalid relative path.
            const std::string below = path_below(*p, *root).value_or("");
            if (holds_backslash(below)) {
                set_status(fx, backslash_refused(below));
                fx.redraw = true;
                continue;
            }
            open_document(tabs, workspace, services, fx, below, 0);
        }
    };
    const bool foreign = std::ranges::any_of(paths, [](const auto& p) { return !p; });
    const bool outside = std::ranges::any_of(paths, [&](const auto& p) { return p && !inside(p); });
    if (!outside) {
        open_inside();
        if (foreign) {
            set_status(fx, "Cannot open this file");
            fx.redraw = true;
        }
        return;
    }
    // Not refused here for unsaved edits: a path written otherwise than the
    // canonical root ("C:\…" beside "\\?\C:\…", through a link, with "..")
    // may still name a workspace file, which opens in the workspace whatever
    // is unsaved; the answer's handler asks once the paths are canonical.
    // One thread for the whole drop, so that its files are taken in their
    // order when the answer comes.
    ResolveOutsideJob job{services.proxy, std::move(paths)};
    spawn(services, [job = std::move(job)] { resolve_outside_file_thread(job); });
}

void watch_document_file(const Document& d, const WorkspaceState& workspace,
                         const AppServices& services) {
    if (same_root(d.root, workspace.workspace_root)) return;
    if (!d.storage || !d.path) return;
    DocumentWatchJob job{services.proxy, *d.path, d.storage, d.id};
    spawn(services, [job = std::move(job)] { watch_document_thread(job); });
}

}  // namespace tsry
