// label: workspace_shell
// Opening a workspace folder: the recent list, the tree filling from its
// listings, stale results, the folder made canonical, what a new workspace
// clears, the targets of file commands, outside changes through the real
// watcher, and bursts of changes coalescing into few scans and listings.
#include <gtest/gtest.h>

#include "support/entry.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/search_results.h"
#include "ui/state/dialog_messages.h"
#include "ui/state/workspace_messages.h"
#include "workspace_harness.h"

namespace tsry {
namespace {

// Eleven folders are made so that opening every one of them overflows the ten-entry recent list by
// exactly one; folders holds their full paths in order, f0 to f10.
TEST(RecentFolders, FrontDuplicatesAndTheTenFolderLimit) {
    WorkspaceHarness h;
    std::vector<std::string> folders;
    for (int i = 0; i < 11; ++i) {
        h.folder("f" + std::to_string(i));
        folders.push_back(h.dir.at("f" + std::to_string(i)));
    }
    auto& recent = h.app.workspace.recent_folders;
    // Each open puts its folder at the front of the recent list, so opening f0, f1 and f2 in turn
    // lists them newest first.
    for (int i : {0, 1, 2})
        ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                                   folders[i]));
    EXPECT_EQ(recent, (std::vector<std::string>{folders[2], folders[1], folders[0]}));

    // Already first: unchanged; spelt differently, still the same folder.
    ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                               folders[2] + "/."));
    // f2 + "/." names the folder already at the front, so the list keeps its three entries and
    // gains no duplicate.
    EXPECT_EQ(recent, (std::vector<std::string>{folders[2], folders[1], folders[0]}));
    // Third: moves to the front.
    ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                               folders[0]));
    // Reopening the third entry moves it forward rather than adding it again: {f2, f1, f0} becomes
    // {f0, f2, f1}.
    EXPECT_EQ(recent, (std::vector<std::string>{folders[0], folders[2], folders[1]}));

    // The eleventh distinct folder pushes the oldest out.
    for (int i = 3; i < 11; ++i)
        ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                                   folders[i]));
    // Trace: {f0, f2, f1} plus f3 to f10 at the front would make f10 … f3, f0, f2, f1, which is
    // eleven entries; the cap drops f1, so f2 ends up last.
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), folders[10]);
    EXPECT_EQ(recent.back(), folders[2]);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), folders[1]), 0);
    // Changing the recent list also sets the session deadline; only its presence is checked here.
    EXPECT_TRUE(h.app.timers.session_deadline.has_value());
}

TEST(OpenWorkspace, TreeShowsTheRootAndFillsAsItsListingArrives) {
    WorkspaceHarness h;
    h.file("b.md");
    h.file("a.md");
    h.file("notes.txt");
    h.folder("zeta");
    h.folder(".git");
    ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                               h.dir.path));
    // Right after opening, only the root is expanded and its listing is still a held task, so
    // there are no rows yet.
    EXPECT_EQ(h.app.workspace.expanded_folders, (std::set<std::string>{"."}));
    EXPECT_TRUE(h.tree().empty());
    EXPECT_EQ(h.app.workspace.workspace_root, h.dir.path);
    h.settle();
    // After settle(), folders come before files and each group is in name order; ".git" and
    // notes.txt give no rows.
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"zeta", "a.md", "b.md"}));
    // The scanned file list holds only the .md files.
    EXPECT_EQ(*h.app.workspace.workspace_files, (std::vector<std::string>{"a.md", "b.md"}));
    EXPECT_TRUE(h.app.workspace.workspace_watch.has_value());
}

TEST(OpenWorkspace, ResultsOfThePreviousWorkspaceAreDropped) {
    WorkspaceHarness h;
    h.file("old/x.md");
    h.file("new/y.md");
    ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                               h.dir.at("old")));
    // Each open raises the generation, so the value taken here tags results that belong to the
    // first folder.
    const uint64_t old_generation = h.app.workspace.workspace_generation;
    ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                               h.dir.at("new")));
    h.settle();  // the old workspace's listing, scan and watch land late
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"y.md"}));
    EXPECT_EQ(*h.app.workspace.workspace_files, (std::vector<std::string>{"y.md"}));

    // These hand-posted results imitate late arrivals from the old folder; since their generation
    // is not the current one, they are dropped and the tree and file list still show only y.md.
    h.app.services.proxy.post(
        msg::FolderListed{".", {{"x.md", false}}, old_generation, std::nullopt});
    h.app.services.proxy.post(msg::WorkspaceScanned{
        std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"x.md"}),
        old_generation});
    h.settle();
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"y.md"}));
    EXPECT_EQ(*h.app.workspace.workspace_files, (std::vector<std::string>{"y.md"}));
}

// Taken as given, a folder named through a link or with "." components is
// not the root that its files lie under, and a file of it opens as an
// outside file with a workspace of its own.
TEST(OpenWorkspace, FolderIsMadeCanonicalOnce) {
    WorkspaceHarness h;
    h.file("real/a.md", "alpha");
    h.dir.link(h.dir.at("real"), "link");
    const std::string real = h.dir.at("real");
    for (const std::string& given :
         {h.dir.at("link"), real + "/", real + "/./", h.dir.path + "/./real"}) {
        SCOPED_TRACE(given);
        ASSERT_TRUE(
            open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(), given));
        EXPECT_EQ(h.app.workspace.workspace_root, real);
        EXPECT_EQ(h.app.workspace.recent_folders.front(), real);
    }
    h.settle();
    // Because the root is canonical, the real absolute path lies under it. The file therefore
    // opens at once as "a.md" under that root, with the workspace's storage.
    open_file_path(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                   real + "/a.md");  // at once, no outside resolution
    Document* d = h.doc_at("a.md");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->root, real);
    EXPECT_EQ(d->storage, h.app.workspace.workspace_storage);
}

TEST(OpenWorkspace, FolderThatCannotBeOpenedIsRefused) {
    WorkspaceHarness h;
    h.file("a.md");
    h.open();
    const uint64_t generation = h.app.workspace.workspace_generation;
    // A missing path and a regular file both fail. The status gets "Cannot open folder <path>: "
    // plus a reason, while the root and generation stay those of the folder already open.
    for (const std::string& bad : {h.dir.at("missing"), h.dir.at("a.md")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(
            open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(), bad));
        EXPECT_TRUE(h.app.status.starts_with("Cannot open folder " + bad + ": ")) << h.app.status;
        EXPECT_EQ(h.app.workspace.workspace_root, h.dir.path);
        EXPECT_EQ(h.app.workspace.workspace_generation, generation);
    }
    // Switching to it keeps the tabs.
    const DocumentId id = h.open_file("a.md");
    // Switching to a folder that cannot be opened leaves the open document's tab in place.
    switch_workspace(enter(h.app).shell(), h.dir.at("missing"));
    EXPECT_TRUE(h.app.tabs.documents.count(id));
}

// After a switch, a selection of the old tree would make Rename or Delete
// act on the same relative path in the new folder; the outline state
// belongs to the old documents.
TEST(OpenWorkspace, ClearsTheSelectionAndTheOutlineState) {
    WorkspaceHarness h;
    h.file("one/a.md");
    h.file("two/a.md");
    h.open(h.dir.at("one"));
    // The selection and outline fields are set by hand, so the switch has something to clear.
    h.app.workspace.selected_entry = "a.md";
    h.app.workspace.outline_scroll = 12;
    h.app.workspace.collapsed_headings = {3, 12};
    switch_workspace(enter(h.app).shell(), h.dir.at("two"));
    h.settle();
    EXPECT_EQ(h.app.workspace.workspace_root, h.dir.at("two"));
    EXPECT_FALSE(h.app.workspace.selected_entry);
    // With the selection gone and no document open, no file command has a target.
    EXPECT_FALSE(current_document_path(h.app.tabs, h.app.workspace));
    EXPECT_EQ(h.app.workspace.outline_scroll, 0u);
    EXPECT_TRUE(h.app.workspace.collapsed_headings.empty());
}

// A dialog or list carrying a path of the old workspace would act on that
// path in the new one; the unsaved-changes dialogs stay with their step.
TEST(OpenWorkspace, ClosesOverlaysThatNameWorkspacePaths) {
    WorkspaceHarness h;
    h.folder("one");
    h.folder("two");
    h.open(h.dir.at("one"));
    // These overlays name a workspace path or act on the folder's contents, so open_workspace
    // closes each one. The loop reopens "two" each time; one fresh overlay is installed per pass.
    const OverlayKind closed[] = {ov::DeleteEntry{"a.md"}, ov::RenameEntry{"a.md"},
                                  ov::NewNote{},           ov::NewFolder{},
                                  ov::GoToFile{},          ov::SearchWorkspace{}};
    for (const OverlayKind& kind : closed) {
        SCOPED_TRACE(overlay_kind_value(kind));
        h.app.modal.overlay = fresh_overlay(clone_overlay_kind(kind));
        ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                                   h.dir.at("two")));
        EXPECT_FALSE(h.app.modal.overlay);
    }
    // The unsaved-changes dialogs and the palette survive an open, both as the overlay and as the
    // after_save step, so a pending save can still continue into its switch, exit or close.
    const OverlayKind kept[] = {ov::UnsavedSwitch{h.dir.at("two")}, ov::UnsavedExit{},
                                ov::UnsavedClose{DocumentId{1}}, ov::CommandPalette{}};
    for (const OverlayKind& kind : kept) {
        SCOPED_TRACE(overlay_kind_value(kind));
        h.app.modal.overlay = fresh_overlay(clone_overlay_kind(kind));
        h.app.modal.after_save = clone_overlay_kind(kind);
        ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                                   h.dir.at("one")));
        ASSERT_TRUE(h.app.modal.overlay);
        EXPECT_TRUE(overlay_kind_eq(h.app.modal.overlay->kind, kind));
        ASSERT_TRUE(h.app.modal.after_save);
        EXPECT_TRUE(overlay_kind_eq(*h.app.modal.after_save, kind));
    }
}

TEST(SwitchWorkspace, AsksFirstWhenAnyDocumentIsDirty) {
    WorkspaceHarness h;
    h.file("one/a.md");
    h.folder("two");
    h.open(h.dir.at("one"));
    const DocumentId id = h.open_file("a.md");
    // Typing makes the document dirty. The switch then only raises UnsavedSwitch with its target
    // folder, and the root and tabs stay as they were.
    h.type(id, "edit");
    switch_workspace(enter(h.app).shell(), h.dir.at("two"));
    ASSERT_TRUE(h.app.modal.overlay);
    EXPECT_TRUE(overlay_kind_eq(h.app.modal.overlay->kind, ov::UnsavedSwitch{h.dir.at("two")}));
    EXPECT_EQ(h.app.workspace.workspace_root, h.dir.at("one"));
    EXPECT_TRUE(h.app.tabs.documents.count(id));
}

TEST(DisplayPath, FolderPrefixOfTheSelection) {
    WorkspaceHarness h;
    h.file("notes/a.md");
    h.file("notes/daily/b.md");
    h.file("top.md");
    h.open();
    // Listing "notes" lets display_path tell that "notes/daily" is a folder.
    list_folder_async(h.app.workspace, h.app.services, "notes");
    h.settle();
    struct Case {
        std::optional<std::string> selected;
        std::string expected;
    };
    // A file gives its folder with a slash ("notes/a.md" → "notes/"). A folder gives itself with a
    // slash ("notes/daily" → "notes/daily/"). A root file gives "". A path that was never listed
    // is treated as a folder.
    const Case cases[] = {
        {std::nullopt, ""}, {"notes/a.md", "notes/"}, {"notes/daily", "notes/daily/"},
        {"top.md", ""},     {"notes", "notes/"},      {"gone/never-listed", "gone/never-listed/"},
    };
    for (const Case& c : cases) {
        h.app.workspace.selected_entry = c.selected;
        EXPECT_EQ(display_path(h.app.workspace), c.expected) << c.selected.value_or("(none)");
    }
}

TEST(CurrentDocumentPath, SelectionThenTheActiveWorkspaceDocument) {
    WorkspaceHarness h;
    h.file("a.md");
    h.open();
    // An untitled active document and no selection: no target.
    EXPECT_FALSE(current_document_path(h.app.tabs, h.app.workspace));
    // With no target, RenameFile and DeleteFile only set a status; they open no overlay.
    run_command(h.app, CommandKind::RenameFile, 0);
    EXPECT_EQ(h.app.status, "Click a file or folder in the tree first.");
    EXPECT_FALSE(h.app.modal.overlay);
    h.app.status.clear();
    run_command(h.app, CommandKind::DeleteFile, 0);
    EXPECT_EQ(h.app.status, "Click a file or folder in the tree first.");

    h.open_file("a.md");
    EXPECT_EQ(current_document_path(h.app.tabs, h.app.workspace), "a.md");
    // The selection wins over the active document, even when it names a path that does not exist
    // ("sub").
    h.app.workspace.selected_entry = "sub";
    EXPECT_EQ(current_document_path(h.app.tabs, h.app.workspace), "sub");
}

TEST(NewEntry, WithoutWorkspaceAsksForAFolderFirst) {
    WorkspaceHarness h;
    run_command(h.app, CommandKind::CreateFile, 0);
    EXPECT_EQ(h.app.status, "Choose a folder to keep your notes in first.");
    EXPECT_FALSE(h.app.modal.overlay);
    // The folder picker is launched instead of the new-note overlay; file_dialogs counts pickers
    // started.
    EXPECT_EQ(h.app.modal.file_dialogs, 1u);  // the folder picker runs
    // Calling the operation directly, without the command's check, still refuses it when no
    // workspace is open.
    file_operation_async(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                         fileop::CreateNote{"a.md"});
    EXPECT_EQ(h.app.status, "Open a workspace folder first.");
}

TEST(WorkspaceChanged, ChangeAtTheRootRelistsTheRoot) {
    WorkspaceHarness h;
    h.file("a.md");
    h.open();
    // The file exists before the hand-posted change is handled. A change to "b.md", whose parent
    // is the root, relists "." and rescans, so both the tree and the file list gain it.
    h.file("b.md");  // before any watch event is handled
    h.app.services.proxy.post(msg::WorkspaceChanged{"b.md", h.app.workspace.workspace_generation});
    h.settle();
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"a.md", "b.md"}));
    EXPECT_EQ(*h.app.workspace.workspace_files, (std::vector<std::string>{"a.md", "b.md"}));
}

TEST(WorkspaceChanged, TreeFollowsFilesMadeAndRemovedOutside) {
    WorkspaceHarness h;
    h.file("a.md");
    h.file("sub/c.md");
    h.open();
    // Listing "sub" and marking it expanded are both needed before its children appear as rows
    // under it.
    list_folder_async(h.app.workspace, h.app.services, "sub");
    h.app.workspace.expanded_folders.insert("sub");
    h.settle();
    ASSERT_EQ(h.tree(), (std::vector<std::string>{"sub", "sub/c.md", "a.md"}));

    h.file("sub/d.md");
    h.file("b.md");
    std::filesystem::remove(h.dir.at("a.md"));
    const std::vector<std::string> expected{"sub", "sub/c.md", "sub/d.md", "b.md"};
    // Here the changes come through the real watcher's own thread, so the code waits for the tree
    // instead of settling once.
    EXPECT_TRUE(h.settle_until([&] { return h.tree() == expected; }));
    EXPECT_TRUE(h.settle_until([&] {
        return *h.app.workspace.workspace_files ==
               std::vector<std::string>{"b.md", "sub/c.md", "sub/d.md"};
    }));
    // An expanded folder removed outside leaves the tree without an error.
    std::filesystem::remove_all(h.dir.at("sub"));
    // Removing an expanded folder outside makes it and its rows disappear; the status stays empty,
    // so no listing error is shown.
    EXPECT_TRUE(h.settle_until([&] { return h.tree() == std::vector<std::string>{"b.md"}; }));
    h.settle();
    EXPECT_EQ(h.app.status, "");
}

TEST(WorkspaceChanged, OutsideEditOfAnOpenDocumentReloadsItOnce) {
    WorkspaceHarness h;
    h.file("a.md", "old");
    h.open();
    const DocumentId id = h.open_file("a.md");
    h.file("a.md", "new text");
    // Because the document is unchanged, the outside write reloads its text, and it is not dirty
    // afterwards.
    EXPECT_TRUE(h.settle_until([&] { return h.doc(id).buffer.text.to_string() == "new text"; }));
    EXPECT_FALSE(document_dirty(h.doc(id)));
}

TEST(WorkspaceChanged, NoDiskCheckForADocumentBeingSaved) {
    WorkspaceHarness h;
    h.file("a.md", "text");
    h.open();
    const DocumentId id = h.open_file("a.md");
    h.settle();
    // With the watch gone, only the hand-posted change below is handled.
    h.app.workspace.workspace_watch.reset();  // only the message below
    // While a document is Saving, a change to its file starts no disk check: disk_checks.newest
    // stays 0, and neither the text nor disk_version changes.
    h.doc(id).file_state = FileState::Saving;
    h.file("a.md", "changed outside");
    h.app.services.proxy.post(msg::WorkspaceChanged{"a.md", h.app.workspace.workspace_generation});
    h.settle();
    EXPECT_EQ(h.doc(id).disk_checks.newest, 0u);
    EXPECT_EQ(h.doc(id).buffer.text.to_string(), "text");
    EXPECT_FALSE(h.doc(id).disk_version);
}

// A burst of outside changes (a checkout touching many files) must not start
// one scan and one listing per event; what the tree shows afterwards is the
// same.
TEST(WorkspaceChanged, BurstCoalescesIntoOneScanAndListingMore) {
    WorkspaceHarness h;
    h.file("sub/keep.md");
    h.open();
    list_folder_async(h.app.workspace, h.app.services, "sub");
    h.app.workspace.expanded_folders.insert("sub");
    h.settle();
    h.app.workspace.workspace_watch.reset();  // only the messages below
    const uint64_t g = h.app.workspace.workspace_generation;
    // 400 files are made and 400 changes posted, 200 at the root and 200 in "sub".
    for (int i = 0; i < 200; ++i) {
        const std::string name = "n" + std::to_string(i) + ".md";
        h.file(name);
        h.file("sub/" + name);
        h.app.services.proxy.post(msg::WorkspaceChanged{name, g});
        h.app.services.proxy.post(msg::WorkspaceChanged{"sub/" + name, g});
    }
    // Messages are delivered but no task runs yet. The 400 changes collapse into three tasks.
    h.deliver_messages();
    EXPECT_EQ(h.services.tasks.size(), 3u);  // one scan, one listing of "." and one of "sub"
    // Changes arriving while the scan is already queued set scan_again instead of starting another
    // scan. That is why exactly two scans are counted.
    EXPECT_TRUE(h.app.workspace.scan_again);
    const size_t scans = h.settle_counting<msg::WorkspaceScanned>();
    EXPECT_EQ(scans, 2u);
    // 1 row for "sub", 201 for its children (keep.md plus 200), and 200 root files.
    EXPECT_EQ(h.tree().size(), 1u + 201u + 200u);
    // The file list holds 200 root files, 200 in "sub" and keep.md: 401.
    EXPECT_EQ(h.app.workspace.workspace_files->size(), 401u);
    // After settling, no scan or listing is still marked as running.
    EXPECT_FALSE(h.app.workspace.scan_running);
    EXPECT_TRUE(h.app.workspace.listings_running.empty());
}

// Rebuilt rows that started again at row 0 would make Enter open another
// file than the highlighted one.
TEST(WorkspaceScanned, RefreshesGoToFileKeepingTheSelectedPath) {
    WorkspaceHarness h;
    for (const char* f : {"a.md", "b.md", "c.md"}) h.file(f);
    h.open();
    h.app.workspace.workspace_watch.reset();  // only the messages below
    // The search rows land as the overlay's own handler applies them.
    auto settle = [&] {
        // Unlike the harness's settle(), this one feeds each SearchResults message to
        // apply_search_results itself, for at most 100 rounds.
        for (int i = 0; i < 100; ++i) {
            h.services.run_tasks();
            for (auto& m : h.take_posted<msg::SearchResults>())
                apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(), std::move(m.items),
                                     m.generation);
            if (h.services.tasks.empty()) return;
        }
    };
    open_overlay(enter(h.app).shell(), ov::GoToFile{});
    settle();
    auto path_at = [&](uint64_t row) {
        return std::get<act::OpenFile>(h.app.modal.overlay->items.at(row).action).path;
    };
    ASSERT_EQ(h.app.modal.overlay->items.size(), 3u);
    // Moving the selection down by one from the first row lands on b.md among a.md, b.md and c.md.
    overlay_move_selection(h.app.modal, h.app.tabs, enter(h.app).fx(), 1);
    ASSERT_EQ(path_at(h.app.modal.overlay->selected), "b.md");

    h.file("aa.md");
    h.app.services.proxy.post(msg::WorkspaceChanged{"aa.md", h.app.workspace.workspace_generation});
    // The rows are rebuilt with aa.md. If aa.md comes before b.md, keeping row 1 would select
    // aa.md; the selected path, not the row index, is what carries over.
    settle();
    ASSERT_EQ(h.app.modal.overlay->items.size(), 4u);
    EXPECT_EQ(path_at(h.app.modal.overlay->selected), "b.md");

    // Any other overlay keeps its rows.
    open_overlay(enter(h.app).shell(), ov::CommandPalette{});
    // The palette's rows are copied so they can be compared after a rescan, which still counts
    // ab.md among the five files.
    const auto rows = h.app.modal.overlay->items;
    h.file("ab.md");
    h.app.services.proxy.post(msg::WorkspaceChanged{"ab.md", h.app.workspace.workspace_generation});
    h.settle();
    EXPECT_EQ(h.app.modal.overlay->items, rows);
    EXPECT_EQ(h.app.workspace.workspace_files->size(), 5u);
}

TEST(FolderListed, FailedListingShowsItsErrorAndEndsTheListing) {
    WorkspaceHarness h;
    h.file("a.md");
    h.open();
    // Listing a file fails with the OS error text. That text becomes the status, and the listing
    // is no longer marked as running.
    list_folder_async(h.app.workspace, h.app.services, "a.md");  // not a folder
    h.settle();
    EXPECT_EQ(h.app.status, "Not a directory (os error 20)");
    EXPECT_TRUE(h.app.workspace.listings_running.empty());
    // The failed listing leaves the root's rows as they were.
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"a.md"}));
}

}  // namespace
}  // namespace tsry
