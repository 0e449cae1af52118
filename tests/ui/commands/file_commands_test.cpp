// label: commands
// Tab, pane, file, view and workspace commands.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "core/storage/folder_storage.h"
#include "support/temp_folder.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/persist_settings.h"

namespace tsry::commands_test {
namespace {

using K = CommandKind;

class TabCommandsTest : public CommandsTest {
  protected:
    // Dereferences find_pane's result as is, so the id must name a pane in the current tree. The
    // default, PaneId 2, is the single pane that CloseSplit returns to.
    const SplitPane& pane(PaneId id = PaneId{2}) { return *find_pane(app().tabs.split_tree, id); }
};

TEST_F(TabCommandsTest, NextAndPreviousTabWrapAround) {
    // Starts on the second tab. NextTab from the last tab wraps to 0, and PreviousTab from 0 wraps
    // back to 1.
    two_tabs(1);
    run(K::NextTab);
    EXPECT_EQ(pane().active, 0u);
    run(K::PreviousTab);
    EXPECT_EQ(pane().active, 1u);
    run(K::PreviousTab);
    EXPECT_EQ(pane().active, 0u);
    // Once no_document has run, NextTab must leave the active index at 0.
    no_document();
    run(K::NextTab);
    EXPECT_EQ(pane().active, 0u);
}

TEST_F(TabCommandsTest, SplitRightAndDownOpenANewUntitledPane) {
    run(K::SplitRight);
    ASSERT_TRUE(std::holds_alternative<SplitPair>(app().tabs.split_tree.node));
    // A right split stores down as false.
    EXPECT_FALSE(std::get<SplitPair>(app().tabs.split_tree.node).down);
    PaneId right = app().tabs.active_pane;
    EXPECT_NE(right, PaneId{2});
    ASSERT_EQ(pane(right).tabs.size(), 1u);
    EXPECT_TRUE(is_untitled(doc(pane(right).tabs[0])));
    run(K::SplitDown);
    // The first pane's document, the right pane's untitled one and one more from SplitDown.
    EXPECT_EQ(app().tabs.documents.size(), 3u);
    EXPECT_NE(app().tabs.active_pane, right);
}

TEST_F(TabCommandsTest, CloseSplitMovesTheTabsBehindTheOtherPanesTabs) {
    run(K::SplitRight);
    PaneId right = app().tabs.active_pane;
    DocumentId moved = pane(right).tabs[0];
    // New opens a second tab in the right pane, so two tabs must move when the split closes.
    run(K::New);
    ASSERT_EQ(pane(right).tabs.size(), 2u);
    run(K::CloseSplit);
    ASSERT_TRUE(std::holds_alternative<SplitPane>(app().tabs.split_tree.node));
    EXPECT_EQ(app().tabs.active_pane, PaneId{2});
    // Merged order: the left pane's document 1 first, then the right pane's tabs in their order.
    ASSERT_EQ(pane().tabs.size(), 3u);
    EXPECT_EQ(pane().tabs[0], DocumentId{1});
    EXPECT_EQ(pane().tabs[1], moved);
    EXPECT_EQ(pane().active, 0u);  // the remaining pane keeps its active tab
    // With one pane left, CloseSplit only sets the status.
    run(K::CloseSplit);
    EXPECT_EQ(app().status, "There is only one pane.");
}

class FileCommandsTest : public CommandsTest {};

TEST_F(FileCommandsTest, ReloadReplacesTheTextByTheDiskVersion) {
    set_text(doc(), "my long edited text", 19);
    doc().buffer.saved_content_id = 99;  // dirty
    doc().disk_version = Rope::from_text("disk\r\n");
    // Set so that the test can see reload clear it.
    doc().last_edit = h.loop.clock().now();
    uint64_t generation = doc().load_generation;
    uint64_t revision = doc().buffer.revision;
    size_t held = h.services.tasks.size();
    run(K::Reload);
    EXPECT_EQ(text(), "disk\r\n");
    EXPECT_EQ(doc().buffer.line_ending, "\r\n");
    EXPECT_FALSE(document_dirty(doc()));
    // Caret and anchor land at 6, the end of "disk\r\n", not at the old 19.
    EXPECT_EQ(doc().buffer.cursor, 6u);
    EXPECT_EQ(doc().buffer.anchor, 6u);
    EXPECT_FALSE(doc().disk_version);
    EXPECT_FALSE(doc().last_edit);
    // The load generation rises by exactly one, and the revision rises as well.
    EXPECT_EQ(doc().load_generation, generation + 1);
    EXPECT_GT(doc().buffer.revision, revision);
    EXPECT_EQ(h.services.tasks.size(), held + 1);  // the old buffer is dropped on a thread
    run(K::Reload);                                // nothing held: nothing happens
    EXPECT_EQ(text(), "disk\r\n");
}

TEST_F(FileCommandsTest, ReopenOfAFileThatIsOpenAgainActivatesItsTab) {
    // Closed, then opened again from the tree: a second document on the file
    // would autosave over the first one's edits.
    two_tabs(0);
    doc(DocumentId{3}).path = "notes/a.md";
    doc(DocumentId{3}).root = "/work/notes-root";
    set_text(doc(DocumentId{3}), "0123456789", 0);
    // The entry spells the path "notes//a.md" under the same root. Reopen must match it to
    // document 3's "notes/a.md", reuse that tab and put both caret and anchor at 7.
    app().tabs.closed_tabs.push_back(SessionTab{"/work/notes-root", "notes//a.md", 7, 0});
    run(K::Reopen);
    EXPECT_EQ(app().tabs.documents.size(), 2u);
    EXPECT_EQ(active_document_id(app().tabs), DocumentId{3});
    EXPECT_EQ(doc(DocumentId{3}).buffer.cursor, 7u);
    EXPECT_EQ(doc(DocumentId{3}).buffer.anchor, 7u);
    EXPECT_TRUE(app().tabs.closed_tabs.empty());
}

TEST_F(FileCommandsTest, ReopenOfAWorkspaceTabMatchesTheWorkspaceRoot) {
    app().workspace.workspace_root = "/work/ws";
    two_tabs(0);
    doc(DocumentId{3}).path = "a.md";
    doc(DocumentId{3}).root = "/work/ws";
    doc(DocumentId{3}).file_state = FileState::Loading;
    // The entry has no root, so it must match a document whose root is the workspace root.
    // Document 3 is still loading, so the caret 4 waits in pending_cursor.
    app().tabs.closed_tabs.push_back(SessionTab{std::nullopt, "a.md", 4, 0});
    run(K::Reopen);
    EXPECT_EQ(app().tabs.documents.size(), 2u);
    EXPECT_EQ(active_document_id(app().tabs), DocumentId{3});
    EXPECT_EQ(doc(DocumentId{3}).pending_cursor, 4u);  // applied once the load completes
}

TEST_F(FileCommandsTest, ReopenWithAnEmptyStackDoesNothing) {
    run(K::Reopen);
    EXPECT_EQ(app().tabs.documents.size(), 1u);
}

TEST_F(FileCommandsTest, ExportRefusals) {
    // With the document as the fixture made it, export asks for a save. Loading and LoadFailed
    // then both give the wait message.
    set_text(doc(), "# hi", 0);
    run(K::ExportHtml);
    EXPECT_EQ(app().status, "Save the file first, then export it.");
    doc().file_state = FileState::Loading;
    run(K::ExportHtml);
    EXPECT_EQ(app().status, "Wait for the whole file to load, then export it.");
    doc().file_state = FileState::LoadFailed;
    run(K::ExportHtml);
    EXPECT_EQ(app().status, "Wait for the whole file to load, then export it.");
}

TEST_F(FileCommandsTest, ExportWritesThePageBesideTheFile) {
    TempFolder dir;
    dir.make_folder("notes");
    struct Case {
        const char* path;
        const char* page;
    };
    // A path with an extension gets it replaced by .html. A path without one gets .html appended.
    for (Case c :
         {Case{"notes/today.md", "notes/today.html"}, Case{"notes/plain", "notes/plain.html"}}) {
        set_text(doc(), "# Today\n", 0);
        doc().path = c.path;
        doc().root = dir.path;
        doc().storage = std::make_shared<FolderStorage>(dir.path);
        run(K::ExportHtml);
        // Runs the pending export work before the page is read.
        h.settle();
        EXPECT_TRUE(dir.exists(c.page)) << c.path;
        EXPECT_NE(dir.read(c.page).find("<h1 dir=\"auto\">Today</h1>"), std::string::npos)
            << c.path;
    }
}

TEST_F(FileCommandsTest, QuitAsksFirstWhenAnyDocumentIsDirty) {
    two_tabs(0);
    // Only document 3 is dirty, and it is not the active tab. Quit must still ask, through the
    // UnsavedExit overlay.
    set_text(doc(DocumentId{3}), "x", 0);
    doc(DocumentId{3}).buffer.saved_content_id = 42;
    run(K::Quit);
    ASSERT_TRUE(app().modal.overlay);
    EXPECT_TRUE(is_kind<ov::UnsavedExit>(app().modal.overlay->kind));
}

TEST_F(FileCommandsTest, OverlayCommandsOpenTheirOverlay) {
    struct Case {
        K kind;
        // The value overlay_kind_value returns; no command here opens value 4.
        size_t overlay;
    };
    const Case cases[] = {
        {K::Palette, 0},  {K::QuickOpen, 1}, {K::JumpHeading, 2},  {K::GotoLine, 3},
        {K::Find, 5},     {K::Replace, 6},   {K::FolderSearch, 7}, {K::Recent, 8},
        {K::Settings, 9}, {K::Keymap, 10},
    };
    for (const Case& c : cases) {
        // Cleared so that an overlay left from the previous case cannot pass the check.
        app().modal.overlay.reset();
        run(c.kind);
        ASSERT_TRUE(app().modal.overlay) << int(c.kind);
        EXPECT_EQ(overlay_kind_value(app().modal.overlay->kind), c.overlay) << int(c.kind);
    }
}

TEST_F(FileCommandsTest, WorkspaceCommandsNeedAWorkspaceAndATarget) {
    // No workspace root: both create commands refuse with the folder message. With no tree
    // selection, rename and delete refuse with the target message. None of them opens an overlay.
    run(K::CreateFile);
    EXPECT_EQ(app().status, "Choose a folder to keep your notes in first.");
    EXPECT_FALSE(app().modal.overlay);
    app().status.clear();
    run(K::CreateFolder);
    EXPECT_EQ(app().status, "Choose a folder to keep your notes in first.");
    for (K kind : {K::RenameFile, K::DeleteFile}) {
        app().status.clear();
        run(kind);
        EXPECT_EQ(app().status, "Click a file or folder in the tree first.");
        EXPECT_FALSE(app().modal.overlay);
    }
}

TEST_F(FileCommandsTest, WorkspaceCommandsOpenTheirDialogs) {
    app().workspace.workspace_root = "/work/ws";
    app().workspace.folder_listings["."] = {FolderEntry{"notes", true}};
    app().workspace.folder_listings["notes"] = {FolderEntry{"notes/a.md", false}};
    // The selection uses a backslash. The rename overlay keeps it raw in its kind, shows
    // "notes/a.md" in its query and preselects nothing.
    app().workspace.selected_entry = "notes\\a.md";
    EXPECT_TRUE(command_enabled(app().tabs, app().workspace, K::RenameFile));
    EXPECT_TRUE(command_enabled(app().tabs, app().workspace, K::DeleteFile));

    run(K::RenameFile);
    ASSERT_TRUE(app().modal.overlay);
    EXPECT_TRUE(overlay_kind_eq(app().modal.overlay->kind, ov::RenameEntry{"notes\\a.md"}));
    EXPECT_EQ(app().modal.overlay->query, "notes/a.md");
    EXPECT_FALSE(app().modal.overlay->select_all);

    // With a file selected, the new note is proposed in that file's folder, "notes/".
    app().workspace.selected_entry = "notes/a.md";
    run(K::CreateFile);
    EXPECT_TRUE(is_kind<ov::NewNote>(app().modal.overlay->kind));
    EXPECT_EQ(app().modal.overlay->query, "notes/");
    EXPECT_TRUE(app().modal.overlay->items.empty());

    run(K::DeleteFile);
    EXPECT_TRUE(overlay_kind_eq(app().modal.overlay->kind, ov::DeleteEntry{"notes/a.md"}));
    EXPECT_EQ(app().modal.overlay->query, "");
}

TEST_F(FileCommandsTest, DeleteIsRefusedWhileEditsUnderTheFolderAreUnsaved) {
    app().workspace.workspace_root = "/work/ws";
    // The selected folder "notes" holds document 3 two levels down. Its unsaved edits stop the
    // delete before any dialog opens.
    app().workspace.selected_entry = "notes";
    two_tabs(0);
    doc(DocumentId{3}).root = "/work/ws";
    doc(DocumentId{3}).path = "notes/deep/a.md";
    doc(DocumentId{3}).buffer.saved_content_id = 5;  // dirty
    run(K::DeleteFile);
    EXPECT_EQ(app().status, "Save or close your edits before deleting this file or folder.");
    EXPECT_FALSE(app().modal.overlay);
}

class ViewCommandsTest : public CommandsTest {};

TEST_F(ViewCommandsTest, PanelsFlipWithoutTouchingTheSettings) {
    // The tree and outline toggles change only app().panels: the settings stay equal, and no task
    // is queued.
    Settings before = app().config.settings;
    run(K::ToggleTree);
    run(K::ToggleOutline);
    EXPECT_FALSE(app().panels.show_tree);
    EXPECT_FALSE(app().panels.show_outline);
    EXPECT_EQ(app().config.settings, before);
    EXPECT_TRUE(h.services.tasks.empty());
}

TEST_F(ViewCommandsTest, FocusModeTogglesBorderlessFullscreen) {
    run(K::Focus);
    EXPECT_TRUE(window().fullscreen);
    run(K::Focus);
    EXPECT_FALSE(window().fullscreen);
}

TEST_F(ViewCommandsTest, MarkersToggleIsWrittenToSettingsToml) {
    TempFolder dir;
    app().config.storage = std::make_shared<FolderStorage>(dir.path);
    // A cached UI text entry, which toggling markers must throw away.
    app().screen.ui_text_cache.emplace("key", TextLayout{});
    run(K::ToggleMarkers);
    EXPECT_TRUE(app().config.settings.show_markers);
    EXPECT_TRUE(app().screen.ui_text_cache.empty());
    h.settle();
    EXPECT_NE(dir.read("settings.toml").find("show_markers = true"), std::string::npos);
}

TEST_F(ViewCommandsTest, WhileSettingsTomlIsInvalidAChangeStaysInMemory) {
    // Writing would replace the user's whole file (every binding in it) with
    // what the program holds after failing to read it.
    TempFolder dir;
    dir.write("settings.toml", "theme = \"dark\"\nfont_size = \"huge\"\n[keymap]\nsave = \"F9\"\n");
    app().config.storage = std::make_shared<FolderStorage>(dir.path);
    // The file failed to read. The toggle still applies in memory, but it shows kSettingsNotSaved
    // and queues no write.
    app().config.settings_file_invalid = true;
    run(K::ToggleMarkers);
    EXPECT_TRUE(app().config.settings.show_markers);
    EXPECT_EQ(app().status, kSettingsNotSaved);
    EXPECT_TRUE(h.services.tasks.empty());
    h.settle();
    // The user's keymap line is still in the file after settling.
    EXPECT_NE(dir.read("settings.toml").find("save = \"F9\""), std::string::npos);

    app().config.settings_file_invalid = false;  // a valid read since
    // This toggle turns markers off again. With the flag cleared, it reaches the file.
    run(K::ToggleMarkers);
    h.settle();
    EXPECT_NE(dir.read("settings.toml").find("show_markers = false"), std::string::npos);
}

}  // namespace
}  // namespace tsry::commands_test
