// label: session
// Building and writing session.toml: the window geometry, which tabs are
// stored and which one is active, paths that are not UTF-8, and the exit
// that waits for its own write.
#include <gtest/gtest.h>

#include <cmath>

#include "session_fixture.h"
#include "support/entry.h"
#include "support/errno_error.h"
#include "ui/state/overlay.h"

namespace tsry {
namespace {

// The geometry read at start. The cases below expect it back unchanged when the window's present
// size is not the one to store.
constexpr WindowState kStored{40, 50, 900, 700, false};

// session_window returns what the window measures now in the normal case, and the pre-maximise
// rectangle with maximized set for a maximised window. In focus mode or when minimised it returns
// stored_window as read at start, including nullopt when nothing was read.
TEST(SessionWindow, FullscreenOrMinimisedStoresTheStartGeometry) {
    struct Case {
        const char* name;
        bool fullscreen, minimized, maximized;
        std::optional<WindowState> stored;
        std::optional<WindowState> want;
    };
    // Position 10,20 is set on every harness window below, and 1280 × 800 is the size the harness
    // window starts with, so a normal window measures exactly this.
    const WindowState measured{10, 20, 1280, 800, false};
    // Maximized, the window is at (-8, -8) and fills the monitor; it goes
    // back to 10, 20 and 1280 × 800.
    const WindowState measured_max{10, 20, 1280, 800, true};
    for (const Case& c : std::vector<Case>{
             {"normal", false, false, false, kStored, measured},
             {"maximised", false, false, true, kStored, measured_max},
             {"focus mode", true, false, false, kStored, kStored},
             {"minimised", false, true, false, kStored, kStored},
             {"focus mode, nothing read at start", true, false, false, std::nullopt, std::nullopt},
         }) {
        SessionHarness h;
        HeadlessWindow& w = h.window();
        w.attributes.position = PhysicalPosition{10, 20};
        w.fullscreen = c.fullscreen;
        w.minimized = c.minimized;
        w.maximized = c.maximized;
        // The rectangle before maximising goes into w.normal before position and size are
        // overwritten with the maximised values. So measured_max can only come from w.normal, not
        // from the window's present place.
        if (c.maximized) {
            w.normal = NormalGeometry{w.attributes.position, w.size};
            w.attributes.position = PhysicalPosition{-8, -8};
            w.size = {1936, 1056};
        }
        // A minimised window is given a 0×0 size, and the case still expects kStored rather than
        // anything measured.
        if (c.minimized) w.size = {0, 0};
        h.app.screen.stored_window = c.stored;
        EXPECT_EQ(session_window(h.app.screen), c.want) << c.name;
    }
    // This harness never calls window(), so there is no window to measure and nothing stored to
    // fall back on.
    SessionHarness none;
    EXPECT_EQ(session_window(none.app.screen), std::nullopt) << "no window";
}

TEST(SessionTabs, UntitledNotesAreNeverStoredAndTheActiveIndexCountsStoredTabs) {
    // The active index is stored among the tabs that are stored, so the same
    // tab comes back active; an untitled active tab hands it to the nearest
    // stored tab before it.
    struct Case {
        // An empty string makes the tab with h.untitled instead of add_tab.
        std::vector<const char*> tabs;  // "" = untitled
        uint64_t active;
        std::vector<std::string> stored;
        uint64_t stored_active;
    };
    // Worked cases: in {"", a, b} with active 2, b is index 1 among stored tabs. In {a, "", b}
    // with active 1, the untitled tab hands the active index to a, index 0. In {"", a} with active
    // 0 there is no stored tab before it, so 0. With only untitled tabs nothing is stored and the
    // active index is 0.
    for (const Case& c : std::vector<Case>{
             {{"", "a.md", "b.md"}, 1, {"a.md", "b.md"}, 0},
             {{"", "a.md", "b.md"}, 2, {"a.md", "b.md"}, 1},
             {{"a.md", "", "b.md"}, 1, {"a.md", "b.md"}, 0},
             {{"", "a.md"}, 0, {"a.md"}, 0},
             {{"", ""}, 1, {}, 0},
             {{"a.md", "b.md"}, 1, {"a.md", "b.md"}, 1},
         }) {
        SessionHarness h;
        // The double workspace holds a.md and b.md so add_tab can open them by relative path.
        auto ws = h.use_double_workspace();
        ws->put_file("a.md", "alpha");
        ws->put_file("b.md", "beta");
        // The pane and the document map are emptied so the pane holds exactly the case's tabs in
        // order.
        SplitPane& pane = std::get<SplitPane>(h.app.tabs.split_tree.node);
        PaneId pane_id = pane.pane_id;
        pane.tabs.clear();
        h.app.tabs.documents.clear();
        for (const char* p : c.tabs) {
            if (*p) {
                h.add_tab(pane_id, p);
            } else {
                h.untitled(pane_id);
            }
        }
        // The active index counts every tab in the pane, untitled ones included, unlike the stored
        // index.
        find_pane(h.app.tabs.split_tree, pane_id)->active = c.active;

        SessionSplit s = split_to_session(h.app.tabs, h.app.workspace, h.app.tabs.split_tree);
        const auto& stored = std::get<SessionPane>(s.node);
        std::vector<std::string> paths;
        for (const SessionTab& t : stored.tabs) paths.push_back(t.path);
        EXPECT_EQ(paths, c.stored);
        EXPECT_EQ(stored.active, c.stored_active) << c.tabs.size() << " tabs, active " << c.active;

        // And it comes back on the same tab.
        SplitTree back =
            restore_split(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), s);
        const auto& pane_back = std::get<SplitPane>(back.node);
        if (!c.stored.empty()) {
            // When the case's active tab is titled it must come back active. Otherwise the tab it
            // handed the index to must.
            const std::string want =
                c.tabs[c.active][0] ? c.tabs[c.active] : c.stored[c.stored_active];
            EXPECT_EQ(h.doc(pane_back.tabs[pane_back.active]).path, want);
        } else {
            // With nothing stored, the restored pane still has one tab, an untitled one.
            ASSERT_EQ(pane_back.tabs.size(), 1u);
            EXPECT_TRUE(is_untitled(h.doc(pane_back.tabs[0])));
        }
    }
}

TEST(SessionTabs, RootIsStoredOnlyForTabsOutsideTheWorkspace) {
    SessionHarness h;
    TempFolder ws, other;
    ws.write("a.md", "in");
    other.write("b.md", "out");
    h.use_workspace(ws.path, std::make_shared<FolderStorage>(ws.path));
    PaneId pane = h.app.tabs.active_pane;
    DocumentId a = h.add_tab(pane, "a.md");
    // b.md is opened with other.path as its root, outside the workspace folder.
    DocumentId b = h.add_tab(pane, "b.md", other.path);
    h.doc(a).buffer.cursor = 2;
    h.doc(a).view.layout_start = 1;

    // The id with no document is skipped, so three ids give two tabs.
    std::vector<DocumentId> ids{a, b, DocumentId{999}};  // 999 names no document
    std::vector<SessionTab> tabs = session_tabs_of_pane(h.app.tabs, h.app.workspace, ids);
    ASSERT_EQ(tabs.size(), 2u);
    // a keeps its cursor 2 and layout_start 1 and stores no root, being inside the workspace. b
    // stores its root and zero cursor and layout start.
    EXPECT_EQ(tabs[0], stored_tab("a.md", 2, 1));
    EXPECT_EQ(tabs[1], stored_tab("b.md", 0, 0, other.path));
}

TEST(SessionBuild, FieldsComeFromTheRunningProgram) {
    SessionHarness h;
    h.use_workspace("/w", std::make_shared<StorageDouble>());
    // Panels are reset to defaults so only the fields set here differ. show_tree is left at its
    // default, which the test expects to be true.
    h.app.panels = PanelState{};
    h.app.panels.tree_width = 250.5f;
    h.app.panels.outline_width = 140.0f;
    h.app.panels.show_outline = false;
    h.app.workspace.recent_folders = {"/w", "/old"};
    // Opening the harness window gives build_session a window to record, 1280 wide.
    h.window();
    Session s = build_session(h.app.tabs, h.app.workspace, h.app.panels, h.app.screen).session;
    EXPECT_EQ(s.workspace, "/w");
    EXPECT_EQ(s.tree_width, 250.5f);
    EXPECT_EQ(s.outline_width, 140.0f);
    EXPECT_TRUE(s.show_tree);
    EXPECT_FALSE(s.show_outline);
    EXPECT_EQ(s.recent, (std::vector<std::string>{"/w", "/old"}));
    ASSERT_TRUE(s.split.has_value());
    // The harness pane is stored with no tabs and an active index of 0.
    EXPECT_EQ(*s.split, stored_pane({}, 0));
    ASSERT_TRUE(s.window.has_value());
    EXPECT_EQ(s.window->width, 1280u);
}

TEST(SessionBuild, PathsThatAreNotUtf8AreLeftOutAndNamedOnce) {
    SessionHarness h;
    // A workspace path that is not valid UTF-8, as is the note name below.
    const std::string bad_ws = "/notes-\xff";
    h.use_workspace(bad_ws, std::make_shared<StorageDouble>());
    TempFolder other;
    other.write("ok.md", "x");
    other.write("bad-\xfe.md", "y");
    PaneId pane = h.app.tabs.active_pane;
    h.add_tab(pane, "ok.md", other.path);
    h.add_tab(pane, "bad-\xfe.md", other.path);
    // This tab is dropped too, since its path lies under the workspace that is not stored: only
    // ok.md remains.
    h.add_tab(pane, "in-ws.md");  // lives in the workspace that cannot be written
    h.app.workspace.recent_folders = {bad_ws, "/fine"};

    h.write_session(SessionSave::Periodic);
    h.settle();
    // Leaving paths out does not stop the write: one session file is still produced.
    ASSERT_EQ(h.session_writes(), 1u) << "the rest of the session is still written";
    Session s = h.written_session();
    EXPECT_FALSE(s.workspace.has_value());
    // The bad workspace is dropped from recent folders, and the valid one is kept.
    EXPECT_EQ(s.recent, (std::vector<std::string>{"/fine"}));
    const auto& tabs = std::get<SessionPane>(s.split->node).tabs;
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].path, "ok.md");
    // The status names both left-out paths, the workspace and the note.
    EXPECT_NE(h.app.status.find("notes-\xEF\xBF\xBD"), std::string::npos) << h.app.status;
    EXPECT_NE(h.app.status.find("bad-\xEF\xBF\xBD.md"), std::string::npos) << h.app.status;

    // The same paths again: the user has been told.
    h.app.status.clear();
    // A second write with the same bad paths leaves the status empty. Each path is reported once,
    // and the write is still counted.
    h.write_session(SessionSave::Periodic);
    h.settle();
    EXPECT_EQ(h.app.status, "");
    EXPECT_EQ(h.session_writes(), 2u);

    // And they never hold the window open.
    h.write_session(SessionSave::Exit);
    h.settle();
    // An exit write that leaves paths out still completes, and the loop exits.
    EXPECT_TRUE(h.loop.exited());
}

TEST(SessionExit, NoSecondWriteWhileTheExitWriteRuns) {
    SessionHarness h;
    // An exit request sets exit_after_session and queues one write task.
    h.write_session(SessionSave::Exit);
    EXPECT_TRUE(h.app.session_writes.exit_after_session);
    EXPECT_EQ(h.services.tasks.size(), 1u);
    // While the exit write is pending, neither a periodic request nor a repeated exit queues
    // another task. The task count stays 1, and only one write happens.
    h.write_session(SessionSave::Periodic);  // the session deadline fires meanwhile
    h.write_session(SessionSave::Exit);      // and the user quits again
    EXPECT_EQ(h.services.tasks.size(), 1u);
    h.settle();
    EXPECT_EQ(h.session_writes(), 1u);
    EXPECT_TRUE(h.loop.exited());
}

TEST(SessionExit, PeriodicWriteNeitherEndsNorStopsTheExit) {
    // The periodic write finishes first; the program must wait for the exit
    // write, whatever the periodic one reports.
    for (bool periodic_fails : {false, true}) {
        SessionHarness h;
        h.write_session(SessionSave::Periodic);
        // The failure applies only to the periodic task and is cleared before the exit request, so
        // the exit write succeeds.
        if (periodic_fails) {
            h.config->fail(StorageOp::WriteAtomically, errno_error(EACCES));
            h.run_one_task();  // the periodic write fails
            h.config->clear_failures();
        }
        h.write_session(SessionSave::Exit);
        // Here the periodic write completes after the exit was requested. Its completion message
        // must not end the program.
        if (!periodic_fails) h.run_one_task();  // the periodic write, now superseded
        // Delivering the periodic result before the exit write runs is the moment when ending
        // early would show.
        h.deliver_messages();
        EXPECT_FALSE(h.loop.exited()) << "ended before the exit write";
        EXPECT_TRUE(h.app.session_writes.exit_after_session) << periodic_fails;
        h.settle();
        EXPECT_TRUE(h.loop.exited()) << periodic_fails;
        // The exit write itself produced session.toml.
        EXPECT_TRUE(h.config->file("session.toml").has_value());
    }
}

TEST(SessionExit, FailedExitWriteKeepsTheProgramOpenAndTheNextQuitEnds) {
    SessionHarness h;
    // Every atomic write fails, the exit write included.
    h.config->fail(StorageOp::WriteAtomically, errno_error(EROFS));
    h.write_session(SessionSave::Exit);
    h.settle();
    EXPECT_FALSE(h.loop.exited());
    // After the failure the exit flag is cleared, and the status tells the user the write failed
    // and to quit again.
    EXPECT_FALSE(h.app.session_writes.exit_after_session);
    EXPECT_EQ(h.app.status.rfind("Cannot save session: ", 0), 0u) << h.app.status;
    EXPECT_NE(h.app.status.find("quit again"), std::string::npos) << h.app.status;

    // The second quit does not write again: it ends the program.
    h.write_session(SessionSave::Exit);
    // The second quit queues no write. session_writes stays at 1, the failed first attempt.
    EXPECT_TRUE(h.services.tasks.empty());
    h.settle();
    EXPECT_TRUE(h.loop.exited());
    EXPECT_EQ(h.session_writes(), 1u);
}

// A periodic failure shows the same status prefix but does not arm the quit-again path: the next
// Exit still writes before ending.
TEST(SessionExit, PeriodicWriteFailureIsShownButDoesNotChangeTheNextQuit) {
    SessionHarness h;
    h.config->fail(StorageOp::WriteAtomically, errno_error(EROFS));
    h.write_session(SessionSave::Periodic);
    h.settle();
    EXPECT_EQ(h.app.status.rfind("Cannot save session: ", 0), 0u);
    h.config->clear_failures();
    h.write_session(SessionSave::Exit);
    EXPECT_EQ(h.services.tasks.size(), 1u) << "the quit still writes";
    h.settle();
    EXPECT_TRUE(h.loop.exited());
}

TEST(SessionExit, EditsMadeWhileTheExitWriteRunsStopTheExit) {
    // Dirty before the quit (the dialog's "Don't save"): the program ends.
    // Dirty during the write: those edits were never asked about.
    for (bool edited_during : {false, true}) {
        SessionHarness h;
        DocumentId id = *active_document_id(h.app.tabs);
        // Typed before the quit, the edit stands for text the user already chose to discard, so
        // the program ends.
        if (!edited_during) h.type(id, "discarded");
        h.write_session(SessionSave::Exit);
        // Typed after the exit write started, the edit was never asked about. The exit flag is
        // cleared and the UnsavedExit overlay opens instead of ending.
        if (edited_during) h.type(id, "typed while writing");
        h.settle();
        EXPECT_EQ(h.loop.exited(), !edited_during);
        if (edited_during) {
            EXPECT_FALSE(h.app.session_writes.exit_after_session);
            ASSERT_TRUE(h.app.modal.overlay.has_value());
            EXPECT_TRUE(std::holds_alternative<ov::UnsavedExit>(h.app.modal.overlay->kind));
        }
    }
}

}  // namespace
}  // namespace tsry
