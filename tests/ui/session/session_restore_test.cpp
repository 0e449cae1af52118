// label: session
// Restoring stored panes and tabs, and what the configuration's arrival at
// start-up applies: the settings, the command-line file or the session.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session_fixture.h"
#include "support/entry.h"
#include "ui/paint/frame.h"
#include "ui/session/restore_timing.h"

namespace tsry {
namespace {

// A session naming a workspace-relative tab, two panels and recent folders.
Session sample_session() {
    Session s;
    s.tree_width = 300.0f;
    s.outline_width = 150.0f;
    s.show_tree = true;
    s.show_outline = false;
    s.recent = {"/a", "/b"};
    // One pane with the single tab a.md at cursor 3, so tests that restore it need a workspace
    // that holds a.md.
    s.split = stored_pane({stored_tab("a.md", 3)}, 0);
    return s;
}

msg::ConfigLoaded loaded(std::optional<Session> session,
                         SettingsResult settings = default_settings()) {
    // The invalid flag is true exactly when the settings are an error, so one argument controls
    // both the result and the mark.
    const bool invalid = !settings.ok();
    return msg::ConfigLoaded{std::move(settings), std::move(session), invalid};
}

TEST(RestoreSplit, RatioIsClampedAndNonFiniteBecomesAHalf) {
    struct Case {
        float stored, want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Ratios under 0.15 or over 0.85 are clamped to those bounds, 0.3 is kept, and NaN or either
    // infinity becomes 0.5.
    for (const Case& c : std::vector<Case>{{0.05f, 0.15f},
                                           {0.95f, 0.85f},
                                           {0.3f, 0.3f},
                                           {std::nanf(""), 0.5f},
                                           {inf, 0.5f},
                                           {-inf, 0.5f}}) {
        // A fresh harness for each case, so its pane ids start from the same point every time.
        SessionHarness h;
        SplitTree t = restore_split(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                    stored_split(stored_pane({}), stored_pane({}), c.stored, true));
        const auto& pair = std::get<SplitPair>(t.node);
        EXPECT_EQ(pair.ratio, c.want) << c.stored;
        // The stacked flag is passed through as stored.
        EXPECT_TRUE(pair.down);
        // first before second: ids are taken in that order.
        EXPECT_LT(std::get<SplitPane>(pair.first->node).pane_id,
                  std::get<SplitPane>(pair.second->node).pane_id);
    }
}

TEST(RestoreSplit, UnusablePathsAreSkippedAndAnEmptyPaneGetsAnUntitledNote) {
    SessionHarness h;
    auto ws = h.use_double_workspace();
    ws->put_file("notes/a.md", "alpha");
    std::vector<SessionTab> tabs;
    // A stored name with "\\" would be read as notes/a.md, another file.
    for (const char* p : {"", "/etc/passwd", "../up.md", "notes/../a.md", ".", "notes\\a.md"})
        tabs.push_back(stored_tab(p));
    SplitTree empty = restore_split(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                    stored_pane(tabs, 3));
    // After all six are skipped the status holds the backslash message.
    EXPECT_EQ(h.app.status, "Cannot open notes\\a.md: the name contains a backslash");
    const auto& pane = std::get<SplitPane>(empty.node);
    // With every tab skipped the pane gets one untitled note, and the stored active index 3
    // becomes 0.
    ASSERT_EQ(pane.tabs.size(), 1u);
    EXPECT_TRUE(is_untitled(h.doc(pane.tabs[0])));
    EXPECT_EQ(pane.active, 0u);
    // No load is attempted for any rejected path.
    EXPECT_EQ(ws->count(StorageOp::Load), 0u);

    // "." components are dropped, so the path matches the tree's.
    SplitTree one = restore_split(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                  stored_pane({stored_tab("./notes/./a.md", 2, 1)}, 7));
    const auto& p1 = std::get<SplitPane>(one.node);
    ASSERT_EQ(p1.tabs.size(), 1u);
    EXPECT_EQ(p1.active, 0u) << "active clamped to the last tab";
    const Document& d = h.doc(p1.tabs[0]);
    EXPECT_EQ(d.path, "notes/a.md");
    // The stored top becomes layout_start at once, before loading; the cursor is only checked once
    // the text has arrived.
    EXPECT_EQ(d.view.layout_start, 1u);
    ASSERT_TRUE(h.settle_until([&] { return !is_loading(h.doc(p1.tabs[0])); }));
    EXPECT_EQ(h.doc(p1.tabs[0]).buffer.text.to_string(), "alpha");
    EXPECT_EQ(h.doc(p1.tabs[0]).buffer.cursor, 2u);
    // After the load the document records that it knows the disk text.
    EXPECT_TRUE(h.doc(p1.tabs[0]).disk_text_known);
}

TEST(RestoreSplit, WorkspaceTabsShareItsStorageOthersGetTheirOwnAndAWatch) {
    SessionHarness h;
    TempFolder ws, other;
    ws.write("a.md", "in");
    ws.make_folder("notes");
    ws.write("notes/c.md", "below");
    other.write("b.md", "out");
    auto storage = std::make_shared<FolderStorage>(ws.path);
    h.use_workspace(ws.path, storage);
    // Four tabs: a.md with no root, a.md under the workspace path with a trailing slash, b.md
    // under other, and c.md under the workspace's notes folder.
    SplitTree t =
        restore_split(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                      stored_pane({stored_tab("a.md"), stored_tab("a.md", 0, 0, ws.path + "/"),
                                   stored_tab("b.md", 0, 0, other.path),
                                   stored_tab("c.md", 0, 0, ws.at("notes"))}));
    const auto& pane = std::get<SplitPane>(t.node);
    ASSERT_EQ(pane.tabs.size(), 4u);
    EXPECT_EQ(h.doc(pane.tabs[0]).storage, storage);
    EXPECT_EQ(h.doc(pane.tabs[1]).storage, storage) << "the same folder written differently";
    // Opened from a folder the workspace now holds: a workspace tab.
    EXPECT_EQ(h.doc(pane.tabs[3]).storage, storage);
    // The root is the workspace itself, and the path is rewritten relative to it.
    EXPECT_EQ(h.doc(pane.tabs[3]).root, ws.path);
    EXPECT_EQ(h.doc(pane.tabs[3]).path, "notes/c.md");
    const Document& outside = h.doc(pane.tabs[2]);
    ASSERT_TRUE(outside.storage);
    EXPECT_NE(outside.storage, storage);
    EXPECT_EQ(outside.root, other.path);
    // Only the outside tab starts a watch of its own.
    EXPECT_EQ(h.services.tasks.size(), 1u);
    ASSERT_TRUE(h.settle_until([&] { return !is_loading(h.doc(pane.tabs[2])); }));
    EXPECT_EQ(h.doc(pane.tabs[2]).buffer.text.to_string(), "out");
    // wait_for polls, so the outside tab's watch may appear after its text has loaded.
    EXPECT_TRUE(h.wait_for([&] { return h.doc(pane.tabs[2]).file_watch.has_value(); }));
    EXPECT_FALSE(h.doc(pane.tabs[0]).file_watch.has_value());
}

TEST(RestoreSplit, OtherTabsStartLoadingOnceTheShownTabsFirstPieceCame) {
    // Their threads would otherwise compete with the first screen.
    SessionHarness h;
    auto ws = h.use_double_workspace();
    for (const char* p : {"a.md", "b.md", "c.md", "d.md"}) ws->put_file(p, p);
    // Loads of c.md and d.md are held by the double; the others would answer at once.
    ws->hold(StorageOp::Load,
             [](const StorageCall& c) { return c.path == "c.md" || c.path == "d.md"; });
    auto loads = [&] {
        std::vector<std::string> out;
        for (const StorageCall& c : ws->calls())
            if (c.op == StorageOp::Load) out.push_back(c.path);
        return out;
    };
    // The first pane shows c.md (active 1) and the second shows d.md (active 0); a.md and b.md are
    // the hidden tabs.
    restore_split(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                  stored_split(stored_pane({stored_tab("a.md"), stored_tab("c.md")}, 1),
                               stored_pane({stored_tab("d.md"), stored_tab("b.md")}, 0), 0.5f));
    // While the shown tabs' loads are held, only those two loads have been asked for.
    EXPECT_EQ(loads(), (std::vector<std::string>{"c.md", "d.md"}));
    for (const auto& [id, d] : h.app.tabs.documents)
        EXPECT_TRUE(is_loading(d) || !d.path) << d.path.value_or("");
    // Releasing the held loads gives the shown tabs their first pieces, after which the hidden
    // tabs' loads are asked for, a.md then b.md.
    ws->release(StorageOp::Load);
    EXPECT_EQ(loads(), (std::vector<std::string>{"c.md", "d.md", "a.md", "b.md"}));
    EXPECT_TRUE(h.settle_until([&] {
        return std::none_of(h.app.tabs.documents.begin(), h.app.tabs.documents.end(),
                            [](const auto& e) { return is_loading(e.second); });
    }));
}

TEST(RestoreSplit, WorkspaceTabWithoutAWorkspaceIsMarkedAsNotLoaded) {
    // It has nothing to load from; an empty note in its place would look like
    // the file had been emptied (and could be saved over it).
    SessionHarness h;
    SplitTree t = restore_split(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                stored_pane({stored_tab("notes/a.md")}));
    // The tab is not left loading: it is marked as a failed load, and the status names only the
    // file's last component.
    const Document& d = h.doc(std::get<SplitPane>(t.node).tabs[0]);
    EXPECT_FALSE(is_loading(d));
    EXPECT_EQ(d.file_state, FileState::LoadFailed);
    EXPECT_EQ(h.app.status, "Cannot load a.md: no workspace folder is open");
}

TEST(ConfigLoaded, SessionRestoresPanelsRecentFoldersAndPanes) {
    SessionHarness h;
    auto ws = h.use_double_workspace("/w");
    ws->put_file("a.md", "alpha text");
    Session s = sample_session();
    // b.md is never put into the workspace double, yet it still appears in the restored second
    // pane.
    s.split = stored_split(stored_pane({stored_tab("a.md", 3)}),
                           stored_pane({stored_tab("a.md", 1), stored_tab("b.md")}, 1), 0.4f);
    user_event(h.app, h.loop, loaded(s));
    EXPECT_EQ(h.app.panels.tree_width, 300.0f);
    EXPECT_EQ(h.app.panels.outline_width, 150.0f);
    EXPECT_TRUE(h.app.panels.show_tree);
    EXPECT_FALSE(h.app.panels.show_outline);
    EXPECT_EQ(h.app.workspace.recent_folders, (std::vector<std::string>{"/a", "/b"}));
    using Panes = std::vector<std::pair<std::vector<std::string>, uint64_t>>;
    EXPECT_EQ(h.panes(), (Panes{{{"a.md"}, 0}, {{"a.md", "b.md"}, 1}}));
    // DocumentId 1 is the untitled note made at start-up; restoring a split removes it.
    EXPECT_EQ(h.app.tabs.documents.count(DocumentId{1}), 0u)
        << "the start-up untitled note is gone";
    const auto& pair = std::get<SplitPair>(h.app.tabs.split_tree.node);
    // The first pane ends up active.
    EXPECT_EQ(h.app.tabs.active_pane, std::get<SplitPane>(pair.first->node).pane_id);
}

// A layout the reader had to fold still restores its panes and tabs, and the
// status line says why the panes differ from the last run.
TEST(ConfigLoaded, SimplifiedLayoutRestoresAndSaysSo) {
    SessionHarness h;
    auto ws = h.use_double_workspace("/w");
    ws->put_file("a.md", "alpha text");
    Session s = sample_session();
    s.layout_simplified = true;
    // The flag alone brings the message; the split here holds a single pane.
    user_event(h.app, h.loop, loaded(s));
    using Panes = std::vector<std::pair<std::vector<std::string>, uint64_t>>;
    EXPECT_EQ(h.panes(), (Panes{{{"a.md"}, 0}}));
    EXPECT_EQ(h.app.status, "The saved pane layout nested more than 64 splits and was simplified");
}

TEST(ConfigLoaded, PanelWidthsOutsideTheirBoundsTakeTheDefaults) {
    struct Case {
        float stored, tree, outline;
    };
    // Widths from 130 to 420 inclusive are kept for both panels; 129.9, 420.1, 0 and NaN fall back
    // to 218 for the tree and 200 for the outline.
    for (const Case& c : std::vector<Case>{{129.9f, 218.0f, 200.0f},
                                           {130.0f, 130.0f, 130.0f},
                                           {420.0f, 420.0f, 420.0f},
                                           {420.1f, 218.0f, 200.0f},
                                           {0.0f, 218.0f, 200.0f},
                                           {std::nanf(""), 218.0f, 200.0f}}) {
        SessionHarness h;
        Session s;
        s.tree_width = c.stored;
        s.outline_width = c.stored;
        user_event(h.app, h.loop, loaded(s));
        EXPECT_EQ(h.app.panels.tree_width, c.tree) << c.stored;
        EXPECT_EQ(h.app.panels.outline_width, c.outline) << c.stored;
    }
}

TEST(ConfigLoaded, SessionWithoutSplitKeepsTheUntitledTab) {
    SessionHarness h;
    Session s = sample_session();
    // Without a split the layout is left alone, while the panels and recent folders still come
    // from the session.
    s.split.reset();
    const SplitTree before = clone_split_tree(h.app.tabs.split_tree);
    user_event(h.app, h.loop, loaded(s));
    EXPECT_EQ(h.app.tabs.split_tree, before);
    EXPECT_EQ(h.app.tabs.documents.size(), 1u);
    EXPECT_EQ(h.app.panels.tree_width, 300.0f);
    EXPECT_FALSE(h.app.panels.show_outline);
    EXPECT_EQ(h.app.workspace.recent_folders, (std::vector<std::string>{"/a", "/b"}));
}

// When the file argument or typed text keeps the session from being
// applied, its recent folders still are: the next session write would
// otherwise lose them.
TEST(ConfigLoaded, SessionNotAppliedKeepsItsRecentFoldersOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool typed;
    };
    // A file argument after an option, text typed into the start-up note, and typed text together
    // with a file argument.
    for (const Case& c : std::vector<Case>{
             {"file argument", {"tessary", "--flag", "/nowhere/notes.md"}, false},
             {"typed before", {"tessary"}, true},
             {"typed before, with a file", {"tessary", "notes.md"}, true},
         }) {
        SessionHarness h(c.args);
        DocumentId untitled = *active_document_id(h.app.tabs);
        if (c.typed) h.type(untitled, "first thoughts");
        const SplitTree before = clone_split_tree(h.app.tabs.split_tree);
        user_event(h.app, h.loop, loaded(sample_session()));

        EXPECT_EQ(h.app.tabs.split_tree, before) << c.name;
        // 218 is the default tree width, so the session's panels were not applied.
        EXPECT_EQ(h.app.panels.tree_width, 218.0f) << c.name;
        EXPECT_EQ(h.app.workspace.recent_folders, (std::vector<std::string>{"/a", "/b"})) << c.name;
        if (c.typed) {
            EXPECT_EQ(h.doc(untitled).buffer.text.to_string(), "first thoughts");
            // Typed text also keeps the file argument from being opened: no task is queued.
            EXPECT_TRUE(h.services.tasks.empty()) << "the file argument is not opened";
        }
    }
}

// A broken settings.toml at start: nothing of the session is applied (not
// even its recent folders) and the file argument is not opened.
TEST(ConfigLoaded, SettingsErrorAppliesNoSessionAndOpensNoFile) {
    TempFolder dir;
    dir.write("notes.md", "from the command line");
    // Once with no argument and once with a file argument that exists on disk.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"tessary"}, {"tessary", dir.at("notes.md")}}) {
        SessionHarness h(args);
        const SplitTree before = clone_split_tree(h.app.tabs.split_tree);
        // The panels are copied before the event so each field can be compared after it.
        const PanelState panels = h.app.panels;
        user_event(h.app, h.loop,
                   loaded(sample_session(), SettingsResult(Err{std::string("bad theme")})));

        EXPECT_EQ(h.app.status, "Settings error: bad theme") << args.size();
        EXPECT_TRUE(h.app.config.settings_file_invalid);
        EXPECT_TRUE(h.services.tasks.empty()) << "the file argument is being opened";
        EXPECT_EQ(h.app.tabs.split_tree, before) << args.size();
        EXPECT_EQ(h.app.panels.tree_width, panels.tree_width);
        EXPECT_EQ(h.app.panels.outline_width, panels.outline_width);
        EXPECT_EQ(h.app.panels.show_tree, panels.show_tree);
        EXPECT_EQ(h.app.panels.show_outline, panels.show_outline);
        EXPECT_TRUE(h.app.workspace.recent_folders.empty()) << args.size();
    }
}

TEST(ConfigLoaded, FileArgumentOpensOnlyTheFile) {
    TempFolder dir;
    dir.write("notes.md", "from the command line");
    // The argument is an absolute path to a file that exists.
    SessionHarness h({"tessary", dir.at("notes.md")});
    user_event(h.app, h.loop, loaded(sample_session()));
    EXPECT_EQ(h.app.panels.tree_width, 218.0f) << "the session is not applied";
    // The file is resolved on a thread, then opened in its folder.
    EXPECT_EQ(h.services.tasks.size(), 1u);
}

TEST(ConfigLoaded, OnlyOptionsRestoreTheSession) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"tessary"}, {"tessary", "--a", "--measure"}}) {
        SessionHarness h(args);
        auto ws = h.use_double_workspace("/w");
        ws->put_file("a.md", "alpha");
        user_event(h.app, h.loop, loaded(sample_session()));
        EXPECT_EQ(h.app.panels.tree_width, 300.0f) << args.size();
        using Panes = std::vector<std::pair<std::vector<std::string>, uint64_t>>;
        EXPECT_EQ(h.panes(), (Panes{{{"a.md"}, 0}}));
    }
}

TEST(ConfigLoaded, SettingsAreInstalledWithTheSystemThemeAndTheWindowTheme) {
    SessionHarness h;
    h.window();
    // The app says the system is light, while the settings arriving below say it is not.
    h.app.config.settings.system_light = true;
    // The mark is set beforehand so the test can see a valid load clear it.
    h.app.config.settings_file_invalid = true;
    h.app.screen.ui_text_cache["stale"] = TextLayout{};
    DocumentId id = *active_document_id(h.app.tabs);
    h.doc(id).view.recycled.emplace_back();
    Settings s = default_settings();
    s.theme = "light";
    s.system_light = false;
    s.keymap["save"] = "Ctrl+Alt+S";
    // Settings only, no session, so only the install itself is checked.
    user_event(h.app, h.loop, loaded(std::nullopt, s));
    EXPECT_EQ(h.app.config.settings.theme, "light");
    EXPECT_TRUE(h.app.config.settings.system_light) << "the flag is the system's, not the file's";
    EXPECT_FALSE(h.app.config.settings_file_invalid);
    // The window's theme follows the installed theme "light".
    EXPECT_EQ(h.loop.window->theme, ThemePreference::Light);
    EXPECT_TRUE(h.app.screen.ui_text_cache.empty());
    EXPECT_TRUE(h.doc(id).view.recycled.empty());
    // The save binding is looked up in the key map compiled at install, which holds the new
    // Ctrl+Alt+S binding.
    auto save = command_for_key("s", true, false, true, h.app.config.key_map);
    ASSERT_TRUE(save.has_value()) << "the key map is compiled from the new settings";
    EXPECT_EQ(save->kind, CommandKind::Save);
}

TEST(RestoreTiming, EndsAtTheFirstFrameThatShowsTheRestoredTabsText) {
    // 52125 microseconds prints as 52.125 and 80 milliseconds as 80.000, three decimals each, in
    // one line ending with a newline.
    EXPECT_EQ(restore_timing_line(std::chrono::microseconds(52125), std::chrono::milliseconds(80)),
              "first_frame_ms=52.125,restored_frame_ms=80.000\n");
    // The option turns on the restore timing, which quits the loop once it has measured.
    SessionHarness h({"tessary", "--measure-restore"});
    auto ws = h.use_double_workspace("/w");
    ws->put_file("a.md", "restored text");
    h.open_window();
    redraw(h.app, h.loop);  // the first frame, before the configuration
    user_event(h.app, h.loop, loaded(sample_session()));
    redraw(h.app, h.loop);  // the restored tab, its text not there yet
    // The second frame showed the restored tab without its text, so the timing has not ended.
    EXPECT_FALSE(h.loop.exited());
    h.deliver_messages();
    redraw(h.app, h.loop);
    // The third frame shows the delivered text, so the timing ends and the loop exits.
    EXPECT_TRUE(h.loop.exited());
    EXPECT_FALSE(h.config->file("session.toml").has_value()) << "ends without a session write";
}

}  // namespace
}  // namespace tsry
