// Building the session record from the running program and writing it.
#include <string>
#include <utility>

#include "base/name_text.h"
#include "base/utf8.h"
#include "core/config_threads/config_threads.h"
#include "core/storage/workspace_path.h"
#include "ui/documents/documents.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"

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

Omit omit_for(const App& app, std::vector<std::string>* names) {
    const auto& root = app.workspace.workspace_root;
    return Omit{!root || writable(*root), names};
}

std::optional<SessionTab> stored_tab(const App& app, const Document& d, const Omit& omit) {
    if (!d.path) return std::nullopt;  // untitled notes are never stored
    const bool in_workspace = !d.root || same_root(d.root, app.workspace.workspace_root);
    const bool ok =
        writable(*d.path) && (in_workspace ? omit.workspace_written : writable(*d.root));
    if (!ok) {
        std::string shown = d.root ? *d.root + "/" + *d.path : *d.path;
        omit.names->push_back(name_text(shown));
        return std::nullopt;
    }
    SessionTab tab;
    if (!in_workspace) tab.root = std::filesystem::path(*d.root);
    tab.path = std::filesystem::path(*d.path);
    tab.cursor = d.buffer.cursor;
    tab.top = d.view.layout_start;
    return tab;
}

SessionSplit convert(const App& app, const SplitTree& node, const Omit& omit) {
    if (const auto* pair = std::get_if<SplitPair>(&node.node)) {
        SessionSplitPair out;
        out.down = pair->down;
        out.ratio = pair->ratio;
        out.first = convert(app, *pair->first, omit);
        out.second = convert(app, *pair->second, omit);
        return SessionSplit{std::move(out)};
    }
    const auto& pane = std::get<SplitPane>(node.node);
    SessionPane out;
    // The active index counts the stored tabs only, since only they come
    // back; an untitled active tab hands it to the nearest stored tab before.
    for (size_t i = 0; i < pane.tabs.size(); ++i) {
        const Document* d = find_document(app, pane.tabs[i]);
        if (!d) continue;
        std::optional<SessionTab> tab = stored_tab(app, *d, omit);
        if (!tab) continue;
        if (i <= pane.active) out.active = out.tabs.size();
        out.tabs.push_back(std::move(*tab));
    }
    return SessionSplit{std::move(out)};
}

// The left-out paths are named once, not at every periodic save.
void report_left_out(App& app, const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
    if (joined == app.session_writes.left_out) return;
    app.session_writes.left_out = joined;
    if (!joined.empty()) app.status = "Left out of the session (names not in UTF-8): " + joined;
}

ConfigSink post_to(const AppProxy& proxy) {
    return [proxy](ConfigMessage m) {
        std::visit([&](auto&& x) { proxy.post(AppMessage{std::move(x)}); }, std::move(m));
    };
}

void remember_revisions(App& app) {
    auto& r = app.session_writes.exit_revisions;
    r.clear();
    for (const auto& [id, d] : app.documents) r.emplace_back(id, d.buffer.revision);
}

// Ends the program through the same message a finished exit write sends,
// without writing: the session cannot be written and must not hold the
// window open.
void exit_without_writing(App& app) {
    SessionWrites& w = app.session_writes;
    app.exit_after_session = true;
    remember_revisions(app);
    w.exit_ticket = w.order->take_ticket();  // also stops a periodic write not yet begun
    app.proxy.post(msg::SessionSaved{std::nullopt, w.exit_ticket});
}

}  // namespace

std::optional<WindowState> session_window(const App& app) {
    const auto& w = app.screen.window;
    if (!w) return std::nullopt;
    // A fullscreen or minimised size is not the size to come back with.
    if (w->is_fullscreen() || w->is_minimized()) return app.screen.stored_window;
    WindowState s;
    if (auto pos = w->outer_position()) {
        s.x = pos->x;
        s.y = pos->y;
    } else if (app.screen.stored_window) {
        // Some desktops do not tell a window where it is; keep where it started.
        s.x = app.screen.stored_window->x;
        s.y = app.screen.stored_window->y;
    }
    const PhysicalSize size = w->inner_size();
    s.width = size.width;
    s.height = size.height;
    s.maximized = w->is_maximized();
    return s;
}

std::vector<SessionTab> session_tabs_of_pane(const App& app, std::span<const DocumentId> tabs) {
    std::vector<std::string> ignored;
    const Omit omit = omit_for(app, &ignored);
    std::vector<SessionTab> out;
    for (DocumentId id : tabs) {
        const Document* d = find_document(app, id);
        if (!d) continue;
        if (auto tab = stored_tab(app, *d, omit)) out.push_back(std::move(*tab));
    }
    return out;
}

SessionSplit split_to_session(const App& app, const SplitTree& node) {
    std::vector<std::string> ignored;
    return convert(app, node, omit_for(app, &ignored));
}

BuiltSession build_session(const App& app) {
    BuiltSession out;
    Session& s = out.session;
    const Omit omit = omit_for(app, &out.left_out);
    if (const auto& root = app.workspace.workspace_root) {
        if (omit.workspace_written)
            s.workspace = std::filesystem::path(*root);
        else
            out.left_out.push_back(name_text(*root));
    }
    s.split = convert(app, app.split_tree, omit);
    s.tree_width = app.panels.tree_width;
    s.outline_width = app.panels.outline_width;
    s.show_tree = app.panels.show_tree;
    s.show_outline = app.panels.show_outline;
    for (const std::string& folder : app.workspace.recent_folders) {
        if (writable(folder))
            s.recent.emplace_back(folder);
        else
            out.left_out.push_back(name_text(folder));
    }
    s.window = session_window(app);
    return out;
}

void save_session(App& app, SessionSave kind) {
    if (app.exit_after_session) return;  // an exit is under way
    const bool exit = kind == SessionSave::Exit;
    SessionWrites& w = app.session_writes;
    if (exit && w.failed_exit != 0) {
        // The exit write failed once (a read-only program folder, say); the
        // unsaved-changes check has run again, so this quit ends the program.
        exit_without_writing(app);
        return;
    }
    BuiltSession built = build_session(app);
    report_left_out(app, built.left_out);
    Result<std::string, std::string> text = session_to_toml(built.session);
    if (!text.ok()) {
        app.status = text.error();
        if (exit) exit_without_writing(app);
        return;
    }
    app.exit_after_session = exit;
    WriteTicket ticket = next_write(w.order);
    if (exit) {
        w.exit_ticket = ticket.number;
        remember_revisions(app);
    }
    spawn(app,
          [storage = app.config_storage, ticket = std::move(ticket), text = std::move(text).value(),
           post = post_to(app.proxy)] { save_session_thread(storage, ticket, text, post); });
}

}  // namespace tsry
