// label: session
// Settings reloads after changes of settings.toml, the system fonts' arrival,
// and a whole session through session.toml on disk: written by one run,
// restored by the next.
#include <gtest/gtest.h>

#include "session_fixture.h"
#include "support/errno_error.h"
#include "ui/app/config_files.h"

namespace tsry {
namespace {

// Serializes the first-start settings with only the font size changed, so each reload test can
// tell which file content ended up installed by looking at the font size alone.
std::string settings_text(float font_size) {
    Settings s = first_start_settings();
    s.font_size = font_size;
    return settings_to_toml(s);
}

// The reload threads that a change notice starts, held until the test runs
// them against a real settings.toml.
struct Reloads : SessionHarness {
    // A real temporary folder, so the reload threads read settings.toml from disk instead of from
    // the in-memory storage double the harness starts with.
    TempFolder cfg;
    // Points both the config folder and the config storage at cfg before any notice is sent, so
    // every reload task started later reads cfg's settings.toml.
    Reloads() { use_config_folder(cfg.path); }
    // Delivers a SettingsFileChanged message as a file watch would; the reload it starts is only
    // queued in services.tasks and runs when the test settles or runs one task.
    void notice() { user_event(app, loop, msg::SettingsFileChanged{}); }
};

TEST(SettingsReload, ChangeNoticeRereadsTheFileAndInstallsIt) {
    Reloads r;
    r.cfg.write("settings.toml", settings_text(24.0f));
    DocumentId id = *active_document_id(r.app.tabs);
    // A recycled layout entry is planted so the test can see whether installing the new settings
    // drops layouts that were made with the old font size.
    r.doc(id).view.recycled.emplace_back();
    r.notice();
    // The notice queues exactly one reload task and reads nothing yet; the file is read only when
    // that task runs.
    ASSERT_EQ(r.services.tasks.size(), 1u);
    r.settle();
    EXPECT_EQ(r.app.config.settings.font_size, 24.0f);
    EXPECT_TRUE(r.doc(id).view.recycled.empty()) << "laid out with the old size";
}

TEST(SettingsReload, OneStartedEarlierButFinishedLaterIsNotInstalled) {
    // Two quick font-size changes: the first reload reads 20, the second 22,
    // and the second's result arrives first.
    Reloads r;
    r.cfg.write("settings.toml", settings_text(20.0f));
    r.notice();
    r.notice();
    // The first reload runs now and reads 20; its result is taken out of the message queue and
    // held back instead of being delivered.
    r.run_one_task();
    auto first = r.messages.take_all();
    // The file changes to 22 before the second task runs, so the two reloads read different
    // contents.
    r.cfg.write("settings.toml", settings_text(22.0f));
    r.run_one_task();
    // The second reload's result, 22, reaches the app first and is installed.
    r.deliver_messages();
    // The held result of the earlier reload arrives last; the expected 22 shows that a result from
    // a reload started before another one is dropped, whatever its arrival order.
    for (AppMessage& m : first) user_event(r.app, r.loop, std::move(m));
    EXPECT_EQ(r.app.config.settings.font_size, 22.0f);
}

TEST(SettingsReload, SettingsAlreadyInForceAreNotInstalledAgain) {
    // The program's own write comes back through the watch: layouts stay.
    Reloads r;
    install_settings(r.app.config, first_start_settings());
    // The file holds exactly the settings already in force, as after the program writes its own
    // settings and the watch reports the change.
    r.cfg.write("settings.toml", settings_to_toml(r.app.config.settings));
    DocumentId id = *active_document_id(r.app.tabs);
    r.doc(id).view.recycled.emplace_back();
    // A cached UI text layout is a second probe: reinstalling the settings would empty this cache
    // as well as the recycled layouts.
    r.app.screen.ui_text_cache["kept"] = TextLayout{};
    r.notice();
    r.settle();
    EXPECT_EQ(r.doc(id).view.recycled.size(), 1u);
    EXPECT_EQ(r.app.screen.ui_text_cache.size(), 1u);
}

TEST(SettingsReload, ErrorKeepsTheSettingsAndMarksTheFileUntilAValidRead) {
    Reloads r;
    r.app.config.settings.font_size = 30.0f;
    // This content makes the reload fail with a settings error, so the font size set just above
    // must survive it.
    r.cfg.write("settings.toml", "theme = \"purple\"\n");
    r.notice();
    r.settle();
    // rfind with start position 0 can only match at index 0, so this checks that the status begins
    // with the prefix; the full status is printed on failure.
    EXPECT_EQ(r.app.status.rfind("Settings error: ", 0), 0u) << r.app.status;
    EXPECT_EQ(r.app.config.settings.font_size, 30.0f);
    // The invalid mark stays set until a later read of the file succeeds, as the next step shows.
    EXPECT_TRUE(r.app.config.settings_file_invalid);

    // A valid file at size 16 both installs its settings and clears the invalid mark.
    r.cfg.write("settings.toml", settings_text(16.0f));
    r.notice();
    r.settle();
    EXPECT_EQ(r.app.config.settings.font_size, 16.0f);
    EXPECT_FALSE(r.app.config.settings_file_invalid);

    // A deleted file is reported, not created again.
    std::filesystem::remove(r.cfg.at("settings.toml"));
    // With the file gone the reload reports an error, and the checks below show that no new
    // settings.toml is written in its place.
    r.notice();
    r.settle();
    EXPECT_EQ(r.app.status.rfind("Settings error: ", 0), 0u);
    EXPECT_FALSE(r.cfg.exists("settings.toml"));
    EXPECT_FALSE(r.app.config.settings_file_invalid)
        << "nothing on disk to protect: changes are saved";
}

TEST(SettingsAtStart, FileThatCouldNotBeCreatedDoesNotHoldChangesInMemory) {
    // A program folder that takes no writes: there is no user file to keep.
    SessionHarness h;
    // Every atomic write to the in-memory config storage fails with EROFS, so the start-up load
    // cannot create settings.toml.
    h.config->fail(StorageOp::WriteAtomically, errno_error(EROFS));
    // The load runs on the test thread; each ConfigMessage alternative is wrapped in an AppMessage
    // and posted, and deliver_messages then hands the posted messages to the app.
    load_config_thread(h.config, [&](ConfigMessage m) {
        std::visit([&](auto&& x) { h.app.services.proxy.post(AppMessage{std::move(x)}); },
                   std::move(m));
    });
    h.deliver_messages();
    EXPECT_EQ(h.app.status.rfind("Settings error: ", 0), 0u) << h.app.status;
    // No file was created, so the invalid mark stays clear and later settings changes are not kept
    // back in memory.
    EXPECT_FALSE(h.app.config.settings_file_invalid);
}

TEST(SystemFonts, FamiliesOnceEachInByteOrderAndEverythingMadeWithTheOldFontsDropped) {
    SessionHarness h;
    FontDatabase db;
    // Builds a FaceInfo with only its family names filled in; every other field keeps its default.
    auto face = [](std::vector<std::string> families) {
        FaceInfo f;
        f.families = std::move(families);
        return f;
    };
    // Four faces name six families with repeats: "noto" twice and "Noto Sans" twice.
    db.faces = {face({"noto", "Noto Sans"}), face({"Noto Sans", "\xE3\x83\x8E\xE3\x83\x88"}),
                face({"DejaVu"}), face({"noto"})};
    // A nonzero canvas width, entries in both text caches and a recycled layout are the state that
    // the arrival of the fonts must reset.
    h.app.screen.canvas.width = 10;
    h.app.screen.ui_text_cache["a"] = TextLayout{};
    h.app.screen.measure_cache["a"] = 1.0f;
    DocumentId id = *active_document_id(h.app.tabs);
    h.doc(id).view.recycled.emplace_back();

    user_event(h.app, h.loop, msg::SystemFontsLoaded{db});
    // Repeats removed and sorted by bytes: "DejaVu" (D) before "Noto Sans" (N) before "noto",
    // since lowercase n is above uppercase N, and the non-ASCII name last, as its first byte is
    // above every ASCII byte.
    EXPECT_EQ(h.app.modal.font_families, (std::vector<std::string>{"DejaVu", "Noto Sans", "noto",
                                                                   "\xE3\x83\x8E\xE3\x83\x88"}));
    // The font database keeps all four faces, even those whose family names repeat.
    EXPECT_EQ(font_database(h.app.screen.font_system).faces.size(), 4u);
    EXPECT_EQ(font_locale(h.app.screen.font_system), "en-US");
    // A width of 0 shows the canvas was reset along with the caches.
    EXPECT_EQ(h.app.screen.canvas.width, 0u);
    EXPECT_TRUE(h.app.screen.ui_text_cache.empty());
    EXPECT_TRUE(h.app.screen.measure_cache.empty());
    EXPECT_TRUE(h.doc(id).view.recycled.empty());
}

TEST(SessionRoundTrip, TwoPanesWithFourTabsComeBackThroughSessionToml) {
    TempFolder cfg, ws, other;
    std::string long_text;
    // 200 numbered lines total 1690 bytes (10 of 7 bytes, 90 of 8, 100 of 9), so cursor 700 and
    // layout start 560 lie well inside the file.
    for (int i = 0; i < 200; ++i) long_text += "line " + std::to_string(i) + "\n";
    ws.write("a.md", long_text);
    ws.make_folder("notes");
    ws.write("notes/b.md", "bravo\n");
    ws.write("c.md", "charlie\n");
    // other lies outside the workspace, so d.md has to come back with a root of its own.
    other.write("d.md", "delta, outside the workspace\n");

    {
        // The first run; its scope ends after the session is written, so the second harness starts
        // from what is on disk alone.
        SessionHarness h;
        h.use_config_folder(cfg.path);
        // Position and size are set so the window entry of session.toml can be checked at the end.
        h.window().attributes.position = PhysicalPosition{33, 44};
        h.window().size = {1000, 640};
        h.use_workspace(ws.path, std::make_shared<FolderStorage>(ws.path));
        h.app.workspace.recent_folders = {ws.path, other.path};
        h.app.panels.tree_width = 260.0f;
        h.app.panels.show_outline = false;
        // The start-up note and layout are replaced by a hand-built split: panes 10 and 11 side by
        // side, ratio 0.3, not stacked.
        h.app.tabs.documents.clear();
        h.app.tabs.split_tree =
            SplitTree{SplitPair(SplitTree{SplitPane{{}, PaneId{10}, 0}},
                                SplitTree{SplitPane{{}, PaneId{11}, 0}}, 0.3f, false)};
        // Later ids start at 12, so they do not reuse the two pane ids 10 and 11.
        h.app.tabs.next_id = 12;
        h.app.tabs.active_pane = PaneId{11};
        DocumentId a = h.add_tab(PaneId{10}, "a.md");
        h.add_tab(PaneId{10}, "notes/b.md");
        // This untitled tab does not come back: the restored first pane lists only a.md and
        // notes/b.md.
        h.untitled(PaneId{10});
        h.add_tab(PaneId{11}, "c.md");
        // Giving other's path as root makes d.md a tab from outside the workspace.
        DocumentId d = h.add_tab(PaneId{11}, "d.md", other.path);
        find_pane(h.app.tabs.split_tree, PaneId{10})->active = 0;
        find_pane(h.app.tabs.split_tree, PaneId{11})->active = 1;
        // Cursor and anchor are equal, so no text is selected.
        h.doc(a).buffer.cursor = h.doc(a).buffer.anchor = 700;
        h.doc(a).view.layout_start = 560;
        h.doc(d).buffer.cursor = h.doc(d).buffer.anchor = 5;

        // An Exit save writes session.toml and then ends the loop; settle_until waits for that
        // exit.
        h.write_session(SessionSave::Exit);
        ASSERT_TRUE(h.settle_until([&] { return h.loop.exited(); }));
    }
    ASSERT_TRUE(cfg.exists("session.toml"));

    // The second run starts with a fresh harness that sees only what the first one left in cfg.
    SessionHarness h;
    h.use_config_folder(cfg.path);
    // Runs the start-up configuration load against the real folder and forwards each message, as
    // in the failed-write test.
    load_config_thread(h.app.config.storage, [&](ConfigMessage m) {
        std::visit([&](auto&& x) { h.app.services.proxy.post(AppMessage{std::move(x)}); },
                   std::move(m));
    });
    h.deliver_messages();
    // No settings.toml existed before, so the load created one holding the first-start settings.
    EXPECT_EQ(cfg.read("settings.toml"), settings_to_toml(first_start_settings()));
    // Waits until every restored document has its text loaded.
    ASSERT_TRUE(h.settle_until([&] {
        for (const auto& [id, d] : h.app.tabs.documents)
            if (is_loading(d)) return false;
        return true;
    }));

    EXPECT_EQ(h.app.workspace.workspace_root, ws.path);
    EXPECT_EQ(h.app.workspace.recent_folders, (std::vector<std::string>{ws.path, other.path}));
    EXPECT_EQ(h.app.panels.tree_width, 260.0f);
    EXPECT_FALSE(h.app.panels.show_outline);
    using Panes = std::vector<std::pair<std::vector<std::string>, uint64_t>>;
    // Pane 10 comes back without its untitled tab, and the active indices are 0 and 1 as saved.
    EXPECT_EQ(h.panes(), (Panes{{{"a.md", "notes/b.md"}, 0}, {{"c.md", "d.md"}, 1}}));
    const auto& pair = std::get<SplitPair>(h.app.tabs.split_tree.node);
    EXPECT_EQ(pair.ratio, 0.3f);
    EXPECT_FALSE(pair.down);
    EXPECT_EQ(h.app.tabs.active_pane, std::get<SplitPane>(pair.first->node).pane_id);

    const auto& first = std::get<SplitPane>(pair.first->node);
    const Document& a = h.doc(first.tabs[0]);
    // The whole 200-line text is read again from disk, and cursor and layout start are as saved.
    EXPECT_EQ(a.buffer.text.to_string(), long_text);
    EXPECT_EQ(a.buffer.cursor, 700u);
    EXPECT_EQ(a.view.layout_start, 560u);
    const auto& second = std::get<SplitPane>(pair.second->node);
    const Document& d = h.doc(second.tabs[1]);
    // d keeps its outside root and its own content.
    EXPECT_EQ(d.root, other.path);
    EXPECT_EQ(d.buffer.text.to_string(), "delta, outside the workspace\n");
    EXPECT_EQ(d.buffer.cursor, 5u);

    // The window comes back where and as large as it was.
    auto text = read_config_file(h.app.config, "session.toml");
    ASSERT_TRUE(text.has_value());
    // Position 33,44 and size 1000 by 640, as set in the first run.
    EXPECT_EQ(parse_session(*text).value().window, (WindowState{33, 44, 1000, 640, false}));
}

}  // namespace
}  // namespace tsry
