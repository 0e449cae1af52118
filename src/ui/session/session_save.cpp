// Building the session record from the running program and writing it.
#include <string>
#include <utility>

#include "base/utf8.h"
#include "core/config_threads/config_threads.h"
#include "core/storage/workspace_path.h"
#include "platform/files/shown_path.h"
#include "ui/documents/documents.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

bool writable(const std::string& path) {
    return check_utf8(path).state == Utf8State::Complete;
}

// What the conversion keeps out of the file. session.toml is text: a path
// that is not UTF-8 cannot be written, and one such path must not keep the
// rest of the session (or the exit) from being written.
struct Omit {
    bool workspace_written = true;    // false: tabs that live in the workspace are left out too
    std::vector<std::string>* names;  // what was left out, for the user
};

Omit omit_for(const WorkspaceState& w, std::vector<std::string>* names) {
    const auto& root = w.workspace_root;
    return Omit{!root || writable(*root), names};
}

std::optional<SessionTab> stored_tab(const WorkspaceState& w, const Document& d, const Omit& omit) {
    if (!d.path) return std::nullopt;  // untitled notes are never stored
    const bool in_workspace = !d.root || same_root(d.root, w.workspace_root);
    const bool ok =
        writable(*d.path) && (in_workspace ? omit.workspace_written : writable(*d.root));
    if (!ok) {
        std::string shown = d.root ? *d.root + "/" + *d.path : *d.path;
        omit.names->push_back(shown_path(shown));
        return std::nullopt;
    }
    SessionTab tab;
    if (!in_workspace) tab.root = *d.root;
    tab.path = *d.path;
    tab.cursor = d.buffer.cursor;
    tab.top = d.view.layout_start;
    return tab;
}

SessionSplit convert(const Tabs& tabs, const WorkspaceState& w, const SplitTree& node,
                     const Omit& omit) {
    if (const auto* pair = std::get_if<SplitPair>(&node.node)) {
        SessionSplitPair out;
        out.down = pair->down;
        out.ratio = pair->ratio;
        out.first = convert(tabs, w, *pair->first, omit);
        out.second = convert(tabs, w, *pair->second, omit);
        return SessionSplit{std::move(out)};
    }
    const auto& pane = std::get<SplitPane>(node.node);
    SessionPane out;
    // The active index counts the stored tabs only, since only they come
    // back; an untitled active tab hands it to the nearest stored tab before.
    for (size_t i = 0; i < pane.tabs.size(); ++i) {
        const Document* d = find_document(tabs, pane.tabs[i]);
        if (!d) continue;
        std::optional<SessionTab> tab = stored_tab(w, *d, omit);
        if (!tab) continue;
        if (i <= pane.active) out.active = out.tabs.size();
        out.tabs.push_back(std::move(*tab));
    }
    return SessionSplit{std::move(out)};
}

// The left-out paths are named once, not at every periodic save.
void report_left_out(SessionWrites& w, Effects& fx, const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
    if (joined == w.left_out) return;
    w.left_out = joined;
    if (!joined.empty()) set_status(fx, "Left out of the session (names not in UTF-8): " + joined);
}

ConfigSink post_to(const AppProxy& proxy) {
    return [proxy](ConfigMessage m) {
        std::visit([&](auto&& x) { proxy.post(AppMessage{std::move(x)}); }, std::move(m));
    };
}

void remember_revisions(SessionWrites& w, const Tabs& tabs) {
    auto& r = w.exit_revisions;
    r.clear();
    for (const auto& [id, d] : tabs.documents) r.emplace_back(id, d.buffer.revision);
}

// Ends the program through the same message a finished exit write sends,
// without writing: the session cannot be written and must not hold the
// window open.
void exit_without_writing(SessionWrites& w, const Tabs& tabs, const AppServices& services) {
    w.exit_after_session = true;
    remember_revisions(w, tabs);
    w.exit_ticket = w.order->take_ticket();  // also stops a periodic write not yet begun
    services.proxy.post(msg::SessionSaved{std::nullopt, w.exit_ticket});
}

}  // namespace

std::optional<WindowState> session_window(const Screen& screen) {
    const auto& w = screen.window;
    if (!w) return std::nullopt;
    // A fullscreen or minimised size is not the size to come back with.
    if (w->is_fullscreen() || w->is_minimized()) return screen.stored_window;
    // A maximized window is stored with the rectangle it goes back to: put
    // there at the next start and maximized, it fills the same monitor and
    // un-maximizes to its old size (its maximized frame lies partly off the
    // monitor, where no monitor would hold it).
    const NormalGeometry normal = w->normal_geometry();
    WindowState s;
    if (normal.position) {
        s.x = normal.position->x;
        s.y = normal.position->y;
    } else if (screen.stored_window) {
        // Some desktops do not tell a window where it is; keep where it started.
        s.x = screen.stored_window->x;
        s.y = screen.stored_window->y;
    }
    s.width = normal.size.width;
    s.height = normal.size.height;
    s.maximized = w->is_maximized();
    return s;
}

std::vector<SessionTab> session_tabs_of_pane(const Tabs& tabs, const WorkspaceState& w,
                                             std::span<const DocumentId> panes_tabs) {
    std::vector<std::string> ignored;
    const Omit omit = omit_for(w, &ignored);
    std::vector<SessionTab> out;
    for (DocumentId id : panes_tabs) {
        const Document* d = find_document(tabs, id);
        if (!d) continue;
        if (auto tab = stored_tab(w, *d, omit)) out.push_back(std::move(*tab));
    }
    return out;
}

SessionSplit split_to_session(const Tabs& tabs, const WorkspaceState& w, const SplitTree& node) {
    std::vector<std::string> ignored;
    return convert(tabs, w, node, omit_for(w, &ignored));
}

BuiltSession build_session(const Tabs& tabs, const WorkspaceState& w, const PanelState& panels,
                           const Screen& screen) {
    BuiltSession out;
    Session& s = out.session;
    const Omit omit = omit_for(w, &out.left_out);
    if (const auto& root = w.workspace_root) {
        if (omit.workspace_written)
            s.workspace = *root;
        else
            out.left_out.push_back(shown_path(*root));
    }
    s.split = convert(tabs, w, tabs.split_tree, omit);
    s.tree_width = panels.tree_width;
    s.outline_width = panels.outline_width;
    s.show_tree = panels.show_tree;
    s.show_outline = panels.show_outline;
    for (const std::string& folder : w.recent_folders) {
        if (writable(folder))
            s.recent.emplace_back(folder);
        else
            out.left_out.push_back(shown_path(folder));
    }
    s.window = session_window(screen);
    return out;
}

void save_session(SessionWrites& w, const Tabs& tabs, const WorkspaceState& workspace,
                  const PanelState& panels, const Screen& screen, const Config& config,
                  const AppServices& services, Effects& fx, SessionSave kind) {
    if (w.exit_after_session) return;  // an exit is under way
    const bool exit = kind == SessionSave::Exit;
    if (exit && w.failed_exit != 0) {
        // The exit write failed once (a read-only program folder, say); the
        // unsaved-changes check has run again, so this quit ends the program.
        exit_without_writing(w, tabs, services);
        return;
    }
    BuiltSession built = build_session(tabs, workspace, panels, screen);
    report_left_out(w, fx, built.left_out);
    Result<std::string, std::string> text = session_to_toml(built.session);
    if (!text.ok()) {
        set_status(fx, text.error());
        if (exit) exit_without_writing(w, tabs, services);
    } else {
        w.exit_after_session = exit;
        WriteTicket ticket = next_write(w.order);
        if (exit) {
            w.exit_ticket = ticket.number;
            remember_revisions(w, tabs);
        }
        spawn(services, [storage = config.storage, ticket = std::move(ticket),
                         text = std::move(text).value(), post = post_to(services.proxy)] {
            save_session_thread(storage, ticket, text, post);
        });
    }
}

}  // namespace tsry
