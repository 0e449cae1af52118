// The shell harness with a configuration folder of its own (in memory or a
// real temporary folder) and the helpers the session tests share: building
// pane layouts, quitting, and reading what was written as session.toml.
#pragma once

#include <gtest/gtest.h>

#include "../documents/io_harness.h"
#include "core/config_threads/config_threads.h"
#include "support/entry.h"
#include "ui/messages/config_handlers.h"
#include "ui/session/session_state.h"

namespace tsry {

struct SessionHarness : IoHarness {
    std::shared_ptr<StorageDouble> config = std::make_shared<StorageDouble>();

    explicit SessionHarness(std::vector<std::string> args = {"tessary"}) {
        app.args = std::move(args);
        app.config.storage = config;
    }

    // The configuration folder is a real one.
    void use_config_folder(const std::string& folder) {
        app.config.folder = folder;
        app.config.storage = std::make_shared<FolderStorage>(folder);
    }

    HeadlessWindow& window() {
        if (!loop.window) open_window();
        return *loop.window;
    }

    // A document on a path of the workspace (or of its own root), loaded.
    DocumentId add_tab(PaneId pane_id, const std::string& path,
                       std::optional<std::string> root = std::nullopt) {
        SessionTab tab;
        if (root) tab.root = *root;
        tab.path = path;
        SplitTree built = restore_split(app.tabs, app.workspace, app.services, enter(app).fx(),
                                        SessionSplit{SessionPane{{tab}, 0}});
        const auto& one = std::get<SplitPane>(built.node);
        DocumentId id = one.tabs.at(0);
        find_pane(app.tabs.split_tree, pane_id)->tabs.push_back(id);
        EXPECT_TRUE(settle_until([&] { return !is_loading(doc(id)); }));
        return id;
    }

    DocumentId untitled(PaneId pane_id) { return new_document(app.tabs, enter(app).fx(), pane_id); }

    // Writes session.toml as the timer pass and the dispatcher do.
    void write_session(SessionSave kind) {
        save_session(app.session_writes, app.tabs, app.workspace, app.panels, app.screen,
                     app.config, app.services, enter(app).fx(), kind);
    }

    // The pane layout of the App as plain data: each pane's tab paths
    // ("" for an untitled tab) and its active index, depth first.
    std::vector<std::pair<std::vector<std::string>, uint64_t>> panes() const {
        std::vector<std::pair<std::vector<std::string>, uint64_t>> out;
        collect(app.tabs.split_tree, out);
        return out;
    }

    // The last session.toml written into the in-memory folder, parsed.
    Session written_session() const {
        auto text = config->file("session.toml");
        EXPECT_TRUE(text.has_value());
        auto parsed = parse_session(text.value_or(""));
        EXPECT_TRUE(parsed.ok());
        return parsed.ok() ? std::move(parsed).value() : Session{};
    }

    // Number of session.toml writes asked of the in-memory folder.
    size_t session_writes() const {
        size_t n = 0;
        for (const StorageCall& c : config->calls())
            if (c.op == StorageOp::WriteAtomically && c.path == "session.toml") ++n;
        return n;
    }

  private:
    void collect(const SplitTree& node,
                 std::vector<std::pair<std::vector<std::string>, uint64_t>>& out) const {
        if (const auto* pair = std::get_if<SplitPair>(&node.node)) {
            collect(*pair->first, out);
            collect(*pair->second, out);
            return;
        }
        const auto& pane = std::get<SplitPane>(node.node);
        std::vector<std::string> paths;
        for (DocumentId id : pane.tabs)
            paths.push_back(app.tabs.documents.at(id).path.value_or(""));
        out.emplace_back(std::move(paths), pane.active);
    }
};

inline SessionTab stored_tab(std::string path, uint64_t cursor = 0, uint64_t top = 0,
                             std::optional<std::string> root = std::nullopt) {
    SessionTab t;
    if (root) t.root = *root;
    t.path = std::move(path);
    t.cursor = cursor;
    t.top = top;
    return t;
}

inline SessionSplit stored_pane(std::vector<SessionTab> tabs, uint64_t active = 0) {
    return SessionSplit{SessionPane{std::move(tabs), active}};
}

inline SessionSplit stored_split(SessionSplit first, SessionSplit second, float ratio,
                                 bool down = false) {
    SessionSplitPair p;
    p.down = down;
    p.ratio = ratio;
    p.first = std::move(first);
    p.second = std::move(second);
    return SessionSplit{std::move(p)};
}

}  // namespace tsry
