// label: workspace_shell
// Create, rename, move and delete in a real workspace folder: open documents
// re-pathed by whole components, the tree's folder state following a moved
// or deleted folder, deleted entries in the freedesktop Trash, edits typed
// while a delete ran kept, and the operations refused while a document there
// is saved or loaded.
#include <gtest/gtest.h>

#include "support/entry.h"
#include "support/trash_home.h"
#include "ui/commands/commands.h"
#include "ui/overlay/overlay_state.h"
#include "ui/session/session_state.h"
#include "ui/state/workspace_messages.h"
#include "ui/workspace/workspace_tabs.h"
#include "workspace_harness.h"

namespace tsry {
namespace {

struct FileOps : ::testing::Test {
    void SetUp() override { (void)test_home(); }  // before GLib reads HOME
    WorkspaceHarness h;

    void expand(const std::string& folder) {
        h.app.workspace.expanded_folders.insert(folder);
        list_folder_async(h.app.workspace, h.app.services, folder);
        h.settle();
    }
    void run(FileOperation op) {
        file_operation_async(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                             std::move(op));
        h.settle();
    }
};

TEST_F(FileOps, MovingAFolderRepathsItsDocumentsByWholeComponents) {
    h.file("notes/a.md", "a");
    h.file("notes/sub/b.md", "b");
    h.file("notes2/c.md", "c");
    h.folder("archive");
    h.open();
    const DocumentId a = h.open_file("notes/a.md");
    const DocumentId b = h.open_file("notes/sub/b.md");
    const DocumentId c = h.open_file("notes2/c.md");
    h.type(b, " edited");

    run(fileop::Rename{"notes", "archive/notes"});
    EXPECT_EQ(h.app.status, "");
    EXPECT_EQ(h.doc(a).path, "archive/notes/a.md");
    EXPECT_EQ(h.doc(b).path, "archive/notes/sub/b.md");
    EXPECT_EQ(h.doc(c).path, "notes2/c.md");
    EXPECT_EQ(h.doc(b).buffer.text.to_string(), "b edited");
    EXPECT_EQ(h.doc(a).storage, h.app.workspace.workspace_storage);
    EXPECT_EQ(h.app.workspace.selected_entry, "archive/notes");
    EXPECT_EQ(h.dir.read("archive/notes/sub/b.md"), "b");
    EXPECT_FALSE(h.dir.exists("notes"));
    // The tree item of the moved file opens the re-pathed document.
    EXPECT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                              "archive/notes/a.md", 0));
    EXPECT_EQ(active_document_id(h.app.tabs), a);
}

// Left behind, the old folder's entries would be relisted after the move
// and fail, as folders that no longer exist, with an error in the status.
TEST_F(FileOps, RenamedExpandedFolderTakesItsTreeStateAlong) {
    h.file("notes/sub/b.md");
    h.file("notes/a.md");
    h.open();
    expand("notes");
    expand("notes/sub");
    run(fileop::Rename{"notes", "kept"});
    EXPECT_EQ(h.app.status, "");
    const auto& w = h.app.workspace;
    EXPECT_EQ(w.expanded_folders, (std::set<std::string>{".", "kept", "kept/sub"}));
    EXPECT_EQ(w.folder_listings.count("notes"), 0u);
    EXPECT_EQ(w.folder_listings.count("notes/sub"), 0u);
    EXPECT_EQ(h.tree(),
              (std::vector<std::string>{"kept", "kept/sub", "kept/sub/b.md", "kept/a.md"}));
}

TEST_F(FileOps, RenameTargetIsBuiltFromCleanedComponents) {
    h.file("a.md", "alpha");
    h.open();
    const DocumentId a = h.open_file("a.md");
    run(fileop::Rename{"./a.md", "./b.md"});
    EXPECT_EQ(h.doc(a).path, "b.md");
    EXPECT_EQ(h.app.workspace.selected_entry, "b.md");
    // The tree's row for b.md opens the same document, not a second one.
    const size_t count = h.app.tabs.documents.size();
    EXPECT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "b.md", 0));
    EXPECT_EQ(h.app.tabs.documents.size(), count);
    EXPECT_EQ(active_document_id(h.app.tabs), a);
}

TEST_F(FileOps, FailedOperationShowsTheErrorAndChangesNothing) {
    h.file("a.md", "a");
    h.file("b.md", "b");
    h.open();
    const DocumentId a = h.open_file("a.md");
    h.app.workspace.selected_entry = "a.md";
    run(fileop::Rename{"a.md", "b.md"});
    EXPECT_EQ(h.app.status, "A file with that name already exists");
    EXPECT_EQ(h.doc(a).path, "a.md");
    EXPECT_EQ(h.app.workspace.selected_entry, "a.md");
    EXPECT_EQ(h.dir.read("b.md"), "b");
}

TEST_F(FileOps, RenameOrDeleteIsRefusedWhileADocumentThereSavesOrLoads) {
    h.file("notes/a.md", "a");
    h.open();
    const DocumentId a = h.open_file("notes/a.md");
    struct Case {
        const char* what;
        FileState state;
        FileOperation op;
    };
    const Case cases[] = {
        {"rename the file while it saves", FileState::Saving, fileop::Rename{"notes/a.md", "b.md"}},
        {"move its folder while it loads", FileState::Loading, fileop::Rename{"notes", "old"}},
        {"delete its folder while it saves", FileState::Saving, fileop::Delete{"notes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.app.status.clear();
        h.doc(a).file_state = c.state;
        file_operation_async(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), c.op);
        EXPECT_TRUE(h.services.tasks.empty());
        EXPECT_EQ(h.app.status, "A file there is being saved or loaded. Try again in a moment.");
    }
    h.doc(a).file_state = FileState::Ready;
    EXPECT_TRUE(h.dir.exists("notes/a.md"));
    // Elsewhere in the workspace the operation runs.
    h.file("other.md");
    run(fileop::Rename{"other.md", "renamed.md"});
    EXPECT_TRUE(h.dir.exists("renamed.md"));
}

TEST_F(FileOps, DeletingAFolderMovesItToTheTrashAndClosesItsCleanDocuments) {
    h.file("old/a.md", "a");
    h.file("old/sub/b.md", "b");
    h.file("keep.md", "k");
    h.open();
    expand("old");
    expand("old/sub");
    const DocumentId a = h.open_file("old/a.md");
    const DocumentId b = h.open_file("old/sub/b.md");
    const DocumentId k = h.open_file("keep.md");
    h.app.workspace.selected_entry = "old";

    run(fileop::Delete{"old"});
    EXPECT_EQ(h.app.status, "");
    EXPECT_FALSE(h.app.tabs.documents.count(a));
    EXPECT_FALSE(h.app.tabs.documents.count(b));
    EXPECT_TRUE(h.app.tabs.documents.count(k));
    EXPECT_FALSE(h.app.workspace.selected_entry);
    EXPECT_FALSE(h.dir.exists("old"));
    // The tree forgets the folder instead of relisting what is gone.
    EXPECT_EQ(h.app.workspace.expanded_folders, (std::set<std::string>{"."}));
    EXPECT_EQ(h.app.workspace.folder_listings.count("old/sub"), 0u);
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"keep.md"}));

    const TempFolder& home = test_home();
    EXPECT_EQ(home.read("data/Trash/files/old/sub/b.md"), "b");
    const std::string info = home.read("data/Trash/info/old.trashinfo");
    EXPECT_TRUE(info.starts_with("[Trash Info]\n")) << info;
    EXPECT_NE(info.find("Path=" + h.dir.path + "/old\n"), std::string::npos) << info;
    std::filesystem::remove_all(home.at("data/Trash"));
}

// The delete command refuses dirty documents, but text typed while the
// delete ran must not be thrown away when it ends.
TEST_F(FileOps, EditsTypedWhileADeleteRanStayOpen) {
    h.file("gone.md", "before");
    h.open();
    const DocumentId id = h.open_file("gone.md");
    h.app.workspace.selected_entry = "gone.md";
    run_command(h.app, CommandKind::DeleteFile, 0);
    ASSERT_TRUE(h.app.modal.overlay);
    file_operation_async(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                         fileop::Delete{"gone.md"});
    h.type(id, " typed meanwhile");
    h.settle();
    ASSERT_TRUE(h.app.tabs.documents.count(id));
    EXPECT_EQ(h.doc(id).buffer.text.to_string(), "before typed meanwhile");
    EXPECT_TRUE(document_dirty(h.doc(id)));
    EXPECT_FALSE(h.dir.exists("gone.md"));
    // A save writes the file again.
    run_command(h.app, CommandKind::Save, 0);
    EXPECT_TRUE(h.settle_until([&] { return !is_saving(h.doc(id)) && h.dir.exists("gone.md"); }));
    EXPECT_EQ(h.dir.read("gone.md"), "before typed meanwhile");
    EXPECT_FALSE(document_dirty(h.doc(id)));
    std::filesystem::remove_all(test_home().at("data/Trash"));
}

TEST_F(FileOps, CreatedNoteOpensAtOnceAndFolderIsSelected) {
    h.open();
    run(fileop::CreateNote{"./ideas.md"});
    Document* d = h.doc_at("ideas.md");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(active_document_id(h.app.tabs), d->id);
    EXPECT_TRUE(h.dir.exists("ideas.md"));
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"ideas.md"}));

    run(fileop::CreateFolder{"drafts"});
    EXPECT_EQ(h.app.workspace.selected_entry, "drafts");
    EXPECT_EQ(h.tree(), (std::vector<std::string>{"drafts", "ideas.md"}));
}

// A tab opened from a folder that the workspace now contains must not keep
// a storage of its own: the tree's item for the file would open a second
// document on it.
TEST_F(FileOps, ReopenedTabInsideTheWorkspaceBecomesAWorkspaceTab) {
    h.file("notes/a.md", "a");
    h.open();
    SessionTab tab;
    tab.root = h.dir.at("notes");
    tab.path = "a.md";
    adopt_workspace_root(h.app.workspace, tab);
    EXPECT_FALSE(tab.root);
    EXPECT_EQ(tab.path, "notes/a.md");
    SessionTab outside;
    outside.root = "/elsewhere";
    outside.path = "a.md";
    adopt_workspace_root(h.app.workspace, outside);
    EXPECT_EQ(outside.root, "/elsewhere");

    // Through "Reopen closed tab": the document the tree opened is focused.
    const DocumentId a = h.open_file("notes/a.md");
    run_command(h.app, CommandKind::New, 0);
    ASSERT_NE(active_document_id(h.app.tabs), a);
    h.app.tabs.closed_tabs.push_back(SessionTab{h.dir.at("notes"), "a.md", 0, 0});
    run_command(h.app, CommandKind::Reopen, 0);
    EXPECT_EQ(active_document_id(h.app.tabs), a);

    // A document built from such a tab takes the workspace's root, storage
    // and path, and drops a watch of its own.
    Document d = init_document(DocumentId{99});
    d.root = h.dir.at("notes");
    d.path = "a.md";
    d.storage = h.app.services.open_storage(h.dir.at("notes"));
    EXPECT_TRUE(adopt_workspace_root(h.app.workspace, d));
    EXPECT_EQ(d.root, h.dir.path);
    EXPECT_EQ(d.path, "notes/a.md");
    EXPECT_EQ(d.storage, h.app.workspace.workspace_storage);
    EXPECT_FALSE(adopt_workspace_root(h.app.workspace, d));
}

}  // namespace
}  // namespace tsry
