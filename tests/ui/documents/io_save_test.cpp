// label: documents_io
// Saving documents: the save dialog path, conditional and unconditional
// saves, edits during a save, failures and the pending close, exit or
// switch, save as into and out of the workspace.
#include <gtest/gtest.h>

#include "core/storage/folder_storage.h"
#include "io_harness.h"
#include "support/entry.h"
#include "support/errno_error.h"
#include "ui/state/dialog_messages.h"
#include "ui/tasks/document_tasks.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

// A workspace of in-memory files with one loaded, clean document.
struct Saving {
    // The harness holding the application state, its services and the message queue that every
    // test here drives by hand.
    IoHarness h;
    // Members initialise in declaration order, so h must stay declared before storage: this
    // initialiser already calls into h to swap in the in-memory workspace.
    std::shared_ptr<StorageDouble> storage = h.use_double_workspace();
    DocumentId id{};

    // The default text "old" is what the expected file contents in the tests build on: " new"
    // typed gives "old new", "!" gives "old!".
    explicit Saving(const std::string& text = "old") {
        storage->put_file("a.md", text);
        // Opens a.md from the in-memory workspace; the next line relies on this open having made
        // the new tab the active one.
        EXPECT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                  "a.md", 0));
        // Keeps only the id; d() looks the document up again on each call.
        id = *active_document_id(h.app.tabs);
        // Lets the load finish, so each test starts from a loaded document that is not dirty.
        h.settle();
    }
    Document& d() { return h.doc(id); }
};

// A note saved by Notepad ("UTF-8 with BOM", CR LF) keeps its mark as its
// first character: saved after an edit at its end, the file is what it was
// with the edit after it.
TEST(SaveDocument, ANoteFromNotepadIsWrittenBackByteForByte) {
    // The expected bytes are compared whole, both after the load and after the save, so any change
    // the round trip makes to the leading bytes or to the CR LF line ends shows as a mismatch.
    const std::string notepad = "\xEF\xBB\xBF# T\xC3\xADtulo\r\n\r\ntext\r\n";
    TempFolder dir;
    dir.make_folder("ws");
    dir.write("ws/n.md", notepad);
    IoHarness h;
    // A FolderStorage on a real temporary folder instead of the double, so the bytes pass through
    // real file reads and writes.
    h.use_workspace(dir.at("ws"), std::make_shared<FolderStorage>(dir.at("ws")));
    ASSERT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "n.md", 0));
    const DocumentId id = *active_document_id(h.app.tabs);
    // A real folder loads asynchronously, so the test waits for the load to end rather than
    // settling a fixed amount.
    ASSERT_TRUE(h.settle_until([&] { return !is_loading(h.doc(id)); }));
    // The buffer must hold the file exactly, since a save writes the buffer's text.
    EXPECT_EQ(h.doc(id).buffer.text.to_string(), notepad);
    // The expectation below counts on the typed text landing after the loaded text.
    h.type(id, "more\r\n");
    save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), id, SaveMode::Save);
    // The document turns clean only when the save's result has been delivered, so this waits for
    // the whole save.
    ASSERT_TRUE(h.settle_until([&] { return !document_dirty(h.doc(id)); }));
    EXPECT_EQ(dir.read("ws/n.md"), notepad + "more\r\n");
}

// DocumentId{1} is the untitled note the harness starts with; a plain Save on it has no path and
// goes to the dialog.
TEST(SaveDocument, UntitledNoteAsksForAFileAndCancellingKeepsItUntitled) {
    IoHarness h;
    h.type(DocumentId{1}, "draft");
    save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{1},
                  SaveMode::Save);
    EXPECT_FALSE(
        h.doc(DocumentId{1}).last_edit.has_value());  // no autosave while the dialog is open
    EXPECT_EQ(h.app.modal.file_dialogs, 1u);
    // Set after the dialog opened, to show that a cancelled dialog also drops the pending step.
    h.app.modal.after_save = ov::UnsavedExit{};
    h.settle();  // the dialog answers: cancelled
    // file_dialogs counts open dialogs: 1 while it ran, back to 0 once its answer arrived.
    EXPECT_EQ(h.app.modal.file_dialogs, 0u);
    EXPECT_TRUE(is_untitled(h.doc(DocumentId{1})));
    EXPECT_TRUE(document_dirty(h.doc(DocumentId{1})));
    EXPECT_TRUE(h.doc(DocumentId{1}).last_edit.has_value());  // autosave counts down again
    EXPECT_FALSE(h.app.modal.after_save.has_value());
    // A cancel is not an error, so the status stays empty.
    EXPECT_EQ(h.app.status, "");
}

TEST(SaveDocument, DialogThatCannotBeShownSaysWhy) {
    IoHarness h;
    h.type(DocumentId{1}, "draft");
    // The queued answer is an error rather than a path, so the dialog could not run at all.
    h.services.dialog_answers.push_back(Err{std::string("zenity is not installed")});
    save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{1},
                  SaveMode::Save);
    h.settle();
    // The status is a fixed prefix joined to the error's own text.
    EXPECT_EQ(h.app.status, "Cannot show the file dialog: zenity is not installed");
    EXPECT_TRUE(is_untitled(h.doc(DocumentId{1})));
    EXPECT_EQ(h.app.modal.file_dialogs, 0u);
}

TEST(SaveDocument, RefusedWhileLoading) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    storage->put_file("b.md", "b");
    // Holding loads keeps b in its loading state until the release at the end of the test.
    storage->hold(StorageOp::Load);
    ASSERT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "b.md", 0));
    DocumentId b = *active_document_id(h.app.tabs);
    ASSERT_TRUE(is_loading(h.doc(b)));
    save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), b, SaveMode::Save);
    // The refusal is immediate: the status is set without any settle, and no save starts.
    EXPECT_EQ(h.app.status, "Saving is disabled until the complete UTF-8 file has loaded.");
    EXPECT_FALSE(is_saving(h.doc(b)));
    storage->release(StorageOp::Load);
}

TEST(SaveDocument, SecondSaveWhileOneRunsIsIgnored) {
    Saving s;
    s.h.type(s.id, " new");
    // The first call starts the save; the two after it find is_saving already true.
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::SaveAs);  // save as too: the dialog does not open
    // Still saving right after the three calls, and no dialog was opened by the Save as call.
    EXPECT_TRUE(is_saving(s.d()));
    EXPECT_EQ(s.h.app.modal.file_dialogs, 0u);
    s.h.settle();
    // One write only, and a conditional one: the disk text is known from the load, so Save uses
    // SaveIfUnchanged (compare the unconditional WriteAtomically further down once the disk
    // changed).
    EXPECT_EQ(s.storage->count(StorageOp::SaveIfUnchanged), 1u);
    EXPECT_EQ(s.storage->file("a.md"), "old new");
    EXPECT_FALSE(is_saving(s.d()));
    EXPECT_FALSE(document_dirty(s.d()));
    EXPECT_EQ(s.h.app.status, "Saved");
}

TEST(SaveDocument, SuccessRecordsTheWrittenSnapshot) {
    Saving s;
    // Kept to show that a successful save raises the generation by exactly one.
    uint64_t generation = s.d().load_generation;
    s.h.type(s.id, "!");
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    s.h.settle();
    EXPECT_FALSE(document_dirty(s.d()));
    // saved_text becomes the snapshot that was written, here "old" plus "!".
    EXPECT_EQ(s.d().buffer.saved_text.to_string(), "old!");
    EXPECT_TRUE(s.d().disk_text_known);
    EXPECT_EQ(s.d().load_generation, generation + 1);
    // No autosave stays pending after a successful save.
    EXPECT_FALSE(s.d().last_edit.has_value());
}

TEST(SaveDocument, TypingDuringTheSaveStaysDirtyAndAutosaveStartsAgain) {
    Saving s;
    s.h.type(s.id, " one");
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    // Starting a save stops the autosave countdown.
    EXPECT_FALSE(s.d().last_edit.has_value());
    s.h.type(s.id, " two");  // while the save thread has its snapshot
    s.h.settle();
    EXPECT_EQ(s.storage->file("a.md"), "old one");
    // Trace: the file got "old one", the buffer is "old one two", saved_text is "old one", so the
    // document is dirty and its autosave countdown starts again.
    EXPECT_EQ(s.d().buffer.text.to_string(), "old one two");
    EXPECT_TRUE(document_dirty(s.d()));
    EXPECT_TRUE(s.d().last_edit.has_value());
    EXPECT_EQ(s.d().buffer.saved_text.to_string(), "old one");
}

TEST(SaveDocument, OutsideChangeFoundBySaveIsKeptAndTheNextSaveOverwrites) {
    Saving s;
    s.h.type(s.id, " mine");
    // Changed behind the document's back after its load, so the conditional save finds a different
    // disk text.
    s.storage->put_file("a.md", "theirs");
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    // Runs the save task but delivers nothing, so the posted messages can be checked in order
    // before they are handled.
    s.h.services.run_tasks();
    // The disk text comes first, then the failed save.
    auto posted = s.h.messages.take_all();
    // Analysis messages are filtered out so that only the order of the disk text and the save
    // result is compared.
    std::vector<size_t> kinds;
    for (const AppMessage& m : posted)
        if (!std::holds_alternative<MarkdownAnalyzed>(m)) kinds.push_back(m.index());
    // index() is the alternative's position in AppMessage, so these numbers follow the order of
    // that variant and change if it is reordered.
    EXPECT_EQ(kinds, (std::vector<size_t>{9, 4}));  // DiskVersion, DocumentSaved
    // Delivered in the order they were posted, as the event loop would.
    for (AppMessage& m : posted) user_event(s.h.app, s.h.loop, std::move(m));
    EXPECT_EQ(s.h.app.status,
              "Save failed: Changed on disk: Ctrl+S keeps edits \u00b7 Ctrl+R loads the disk "
              "version");
    // The failed save left the disk alone, kept the edits, stored the disk's text as disk_version
    // and did not restart autosave.
    EXPECT_EQ(s.storage->file("a.md"), "theirs");
    ASSERT_TRUE(s.d().disk_version.has_value());
    EXPECT_EQ(s.d().disk_version->to_string(), "theirs");
    EXPECT_EQ(s.d().buffer.text.to_string(), "old mine");
    EXPECT_FALSE(s.d().last_edit.has_value());

    // Ctrl+S keeps the edits: written without condition.
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    s.h.settle();
    // With disk_version set, Save writes without condition: one WriteAtomically, after the earlier
    // failed SaveIfUnchanged.
    EXPECT_EQ(s.storage->count(StorageOp::WriteAtomically), 1u);
    EXPECT_EQ(s.storage->file("a.md"), "old mine");
    // The unconditional write settles the conflict, so the stored disk text is dropped.
    EXPECT_FALSE(s.d().disk_version.has_value());
    EXPECT_FALSE(document_dirty(s.d()));
    EXPECT_EQ(s.h.app.status, "Saved");
}

TEST(SaveDocument, FailedSaveKeepsTheEditsAndAbandonsThePendingStep) {
    Saving s;
    s.h.type(s.id, "!");
    // A pending close of this very tab, to run once its save succeeds.
    s.h.app.modal.after_save = ov::UnsavedClose{s.id};
    // The next conditional save fails with EACCES; the status below shows the system text for it
    // with its number.
    s.storage->fail(StorageOp::SaveIfUnchanged, errno_error(EACCES));
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    s.h.settle();
    EXPECT_EQ(s.h.app.status, "Save failed: Permission denied (os error 13)");
    EXPECT_TRUE(document_dirty(s.d()));
    EXPECT_FALSE(is_saving(s.d()));
    EXPECT_FALSE(s.d().last_edit.has_value());
    // A failed save drops the pending close, so the tab stays open and dirty with no second
    // attempt.
    EXPECT_FALSE(s.h.app.modal.after_save.has_value());
    EXPECT_TRUE(s.h.app.tabs.documents.count(s.id));
}

// Two dirty documents saved for "Save all & exit".
struct SaveAll {
    IoHarness h;
    std::shared_ptr<StorageDouble> storage = h.use_double_workspace();
    DocumentId a{}, b{};

    SaveAll() {
        storage->put_file("a.md", "a");
        storage->put_file("b.md", "b");
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "a.md", 0);
        a = *active_document_id(h.app.tabs);
        Document d = init_document(DocumentId{50});
        d.path = "b.md";
        d.root = "/ws";
        d.storage = storage;
        // Known disk text makes b's save conditional, like a's, so both go through SaveIfUnchanged
        // and fail_at can target one of them by path.
        d.disk_text_known = true;
        d.buffer = new_buffer(Rope::from_text("b"));
        h.app.tabs.documents.emplace(DocumentId{50}, std::move(d));
        b = DocumentId{50};
        // Lets a's load finish before typing into it.
        h.settle();
        h.type(a, "1");
        h.type(b, "2");
        // The exit dialog is shown and the pending exit recorded, as when the exit dialog's save
        // all runs; then both saves start back to back.
        Overlay dialog;
        dialog.kind = ov::UnsavedExit{};
        h.app.modal.overlay = std::move(dialog);
        h.app.modal.after_save = ov::UnsavedExit{};
        save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), a,
                      SaveMode::Save);
        save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), b,
                      SaveMode::Save);
    }
};

TEST(SaveThenClose, TabClosesOnceItsSaveSucceeded) {
    Saving s;
    s.h.type(s.id, "!");
    // The close dialog is shown for this tab as well as recorded as the pending step.
    s.h.app.modal.overlay = fresh_overlay(ov::UnsavedClose{s.id});
    s.h.app.modal.after_save = ov::UnsavedClose{s.id};
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    // Nothing closes before the save's result is delivered.
    ASSERT_TRUE(s.h.app.tabs.documents.count(s.id));
    s.h.settle();
    EXPECT_FALSE(s.h.app.tabs.documents.count(s.id));
    EXPECT_EQ(s.storage->file("a.md"), "old!");
    EXPECT_FALSE(s.h.app.modal.after_save.has_value());
}

TEST(SaveAllAndExit, WaitsForEverySaveToSucceed) {
    SaveAll s;
    // Runs a single task, then delivers its result: one of the two saves has finished, the other
    // has not.
    s.h.run_one_task();
    s.h.deliver_messages();  // a is saved, b is still dirty
    // The exit waits: while any document is still dirty, both the pending step and the dialog
    // remain.
    EXPECT_TRUE(s.h.app.modal.after_save.has_value());
    EXPECT_TRUE(s.h.app.modal.overlay.has_value());
    s.h.settle();
    EXPECT_FALSE(s.h.app.modal.after_save.has_value());
    EXPECT_FALSE(s.h.app.modal.overlay.has_value());
}

TEST(SaveAllAndExit, OneFailedSaveCancelsTheExitForGood) {
    SaveAll s;
    // Only a.md fails; b.md's save still succeeds.
    s.storage->fail_at(StorageOp::SaveIfUnchanged, "a.md", errno_error(ENOSPC));
    s.h.run_one_task();
    s.h.deliver_messages();
    EXPECT_FALSE(s.h.app.modal.after_save.has_value());
    EXPECT_EQ(s.h.app.status, "Save failed: No space left on device (os error 28)");
    s.h.settle();  // b's save succeeds later: nothing resumes the exit
    EXPECT_FALSE(s.h.app.modal.after_save.has_value());
    // The exit dialog stays on screen after the failure, and a keeps its edits.
    EXPECT_TRUE(s.h.app.modal.overlay.has_value());
    EXPECT_TRUE(document_dirty(s.h.doc(s.a)));
}

// A save whose document's text was replaced from disk while it ran must
// not declare that new text saved: the disk holds the old snapshot.
TEST(SaveResult, NeverMarksSavedATextThatWasNotWritten) {
    Saving s("A");
    // Without known disk text the save writes without condition, so it succeeds whatever the disk
    // then holds.
    s.d().disk_text_known = false;  // as after a save as: written without condition
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);  // a save of "A" at revision 0
    // The reload command replaces the buffer from disk (here as a plain new
    // buffer, whose revisions start again at 0) and raises the generation.
    s.storage->put_file("a.md", "B");
    // The new buffer's revision is 0 again, the same as the snapshot's, so the revision alone
    // cannot tell the texts apart; only the raised generation shows that the buffer was replaced.
    s.d().buffer = new_buffer(Rope::from_text("B"));
    s.d().load_generation += 1;
    // Trace: the save writes "A" over "B", so the file holds "A"; the buffer holds "B", saved_text
    // becomes "A", and the document is dirty.
    s.h.settle();
    EXPECT_EQ(s.d().buffer.text.to_string(), "B");
    EXPECT_TRUE(document_dirty(s.d())) << "the disk holds what the save wrote, not B";
    EXPECT_EQ(s.d().buffer.saved_text.to_string(), s.storage->file("a.md"));
}

TEST(SaveResult, SilentReloadDuringTheSaveLeavesTheTextDirty) {
    Saving s("A");
    s.d().disk_text_known = false;  // the save writes without condition
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    // A disk text message built by hand with the document's current generation and revision, as a
    // watcher would post it.
    msg::DiskVersion disk;
    disk.text = Rope::from_text("B");
    disk.document = s.id;
    disk.load_generation = s.d().load_generation;
    disk.revision = s.d().buffer.revision;
    s.h.app.services.proxy.post(std::move(disk));
    // The document was clean ("A" saved and shown), so the disk text replaces the buffer without
    // asking.
    s.h.deliver_messages();  // reloads silently: the document was clean
    ASSERT_EQ(s.d().buffer.text.to_string(), "B");
    s.h.settle();
    // The save that was already running wrote its snapshot "A" after "B" arrived, so the buffer's
    // "B" is not on disk and stays dirty.
    EXPECT_EQ(s.storage->file("a.md"), "A");
    EXPECT_TRUE(document_dirty(s.d()));
    // Saving it now writes B over A, conditionally: the disk text is known.
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    s.h.settle();
    EXPECT_EQ(s.storage->file("a.md"), "B");
    EXPECT_FALSE(document_dirty(s.d()));
}

// Builds the message a Save as dialog posts when it closes; posting it directly skips running a
// dialog.
msg::FileDialogClosed save_as_answer(DocumentId id, std::optional<std::string> path) {
    msg::FileDialogClosed m;
    m.kind = FileDialogKind::SaveAs;
    m.document = id;
    m.path = std::move(path);
    return m;
}

TEST(SaveAs, IntoTheWorkspaceSharesItsStorage) {
    Saving s;
    // The folder must exist in the double for a path under it to be saved.
    s.storage->put_folder("sub");
    s.h.type(s.id, "+");
    // As the dialog thread posts it (the in-memory workspace has no folder
    // on disk to make canonical).
    s.h.app.services.proxy.post(save_as_answer(s.id, "/ws/sub/copy.md"));
    s.h.settle();
    // The path becomes relative to the workspace root and the storage is the workspace's, while
    // the original a.md keeps its old text.
    EXPECT_EQ(s.d().path, "sub/copy.md");
    EXPECT_EQ(s.d().root, "/ws");
    EXPECT_EQ(s.d().storage, s.h.app.workspace.workspace_storage);
    EXPECT_EQ(s.storage->file("sub/copy.md"), "old+");
    EXPECT_EQ(s.storage->file("a.md"), "old");
    EXPECT_FALSE(document_dirty(s.d()));
}

// However the dialog's path names the workspace folder, the note becomes a
// workspace file: a click on it in the tree (open_document) finds its tab.
TEST(SaveAs, IntoTheWorkspaceByAnyNameGivesOneTab) {
    // Each case names the workspace folder in another way; every one must end with the same root
    // and relative path.
    struct Case {
        const char* way;
        std::string answer;  // relative to the test's folder, as typed
    };
    const Case cases[] = {
        {"as the folder is named", "ws/new.md"},
        {"with ..", "ws/sub/../new.md"},
        {"through a link to the folder", "via/new.md"},
        {"through a link above it", "up/ws/new.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        TempFolder dir;
        // A non-ASCII folder name, so the path comparisons run on non-ASCII text.
        dir.make_folder("Café ñotes/ws/sub");
        // "via" links straight to the workspace folder and "up" to its parent, so "up/ws" also
        // reaches it.
        dir.link(dir.at("Café ñotes/ws"), "via");
        dir.link(dir.at("Café ñotes"), "up");
        IoHarness h;
        const std::string ws = dir.at("Café ñotes/ws");
        ASSERT_TRUE(
            open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(), ws));
        h.settle();
        h.type(DocumentId{1}, "note");
        // Answers starting with "ws/" lie under the non-ASCII folder; the others start at the
        // links in the test folder.
        const std::string typed =
            c.answer.starts_with("ws/") ? dir.at("Café ñotes/" + c.answer) : dir.at(c.answer);
        // The answer the dialog returns when save_document opens it.
        h.services.dialog_answers.push_back(std::optional<std::string>(typed));
        save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{1},
                      SaveMode::SaveAs);
        h.settle();
        ASSERT_EQ(dir.read("Café ñotes/ws/new.md"), "note");
        const Document& d = h.doc(DocumentId{1});
        EXPECT_EQ(d.root, ws);
        EXPECT_EQ(d.path, "new.md");
        EXPECT_EQ(d.storage, h.app.workspace.workspace_storage);
        // A workspace file gets no watch of its own.
        EXPECT_FALSE(d.file_watch.has_value());  // the workspace's watch covers it

        // Opening new.md by its workspace path must find the renamed note rather than load a
        // second copy: one document, and it is the active one.
        ASSERT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                  "new.md", 0));
        EXPECT_EQ(h.app.tabs.documents.size(), 1u);
        EXPECT_EQ(active_document_id(h.app.tabs), DocumentId{1});
    }
}

// A workspace file given by another name (a drop, the open dialog, the
// command line) opens in the workspace even while edits are unsaved: only
// a file from outside would change the workspace.
TEST(OpenFilePath, WorkspaceFileByAnotherNameOpensBesideUnsavedEdits) {
    TempFolder dir;
    dir.make_folder("ws/sub");
    dir.write("ws/in.md", "in");
    dir.link(dir.at("ws"), "via");
    // One name through a link to the folder, one with a "..".
    for (const std::string& given : {dir.at("via/in.md"), dir.at("ws/sub/../in.md")}) {
        SCOPED_TRACE(given);
        IoHarness h;
        ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                                   dir.at("ws")));
        h.settle();
        // Unsaved edits in another tab must not block opening a file that is already in the
        // workspace.
        h.type(DocumentId{1}, "unsaved");
        open_file_path(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), given);
        ASSERT_TRUE(h.settle_until([&] {
            const Document* in = h.doc_at("in.md");
            return in && !is_loading(*in);
        }));
        // An empty status: no prompt or error about the unsaved edits.
        EXPECT_EQ(h.app.status, "");
        ASSERT_NE(h.doc_at("in.md"), nullptr);
        // Sharing the workspace storage shows the file was opened as a workspace file under its
        // relative path.
        EXPECT_EQ(h.doc_at("in.md")->storage, h.app.workspace.workspace_storage);
        EXPECT_EQ(h.doc_at("in.md")->buffer.text.to_string(), "in");
        EXPECT_TRUE(document_dirty(h.doc(DocumentId{1})));
    }
}

TEST(SaveAs, OutsideTheWorkspaceGetsItsOwnStorageAndWatch) {
    TempFolder dir;
    Saving s;
    s.h.type(s.id, "+");
    // The "/./" in the answer must be dropped: the root below is the folder itself and the path
    // just "out".
    s.h.services.dialog_answers.push_back(std::optional<std::string>(dir.path + "/./out"));
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::SaveAs);
    s.h.settle();
    // Saving outside does not move the workspace.
    EXPECT_EQ(s.h.app.workspace.workspace_root, "/ws");
    EXPECT_EQ(s.d().root, dir.path);
    EXPECT_EQ(s.d().path, "out");  // the test's dialog adds no extension
    EXPECT_NE(s.d().storage, s.h.app.workspace.workspace_storage);
    EXPECT_EQ(dir.read("out"), "old+");
    EXPECT_FALSE(document_dirty(s.d()));
    // The watch is set up after the save, so the test waits for it rather than checking it at
    // once.
    ASSERT_TRUE(s.h.wait_for([&] { return s.d().file_watch.has_value(); }));
}

TEST(SaveAs, WithoutWorkspaceTheFileNameBecomesThePath) {
    TempFolder dir;
    IoHarness h;
    h.type(DocumentId{1}, "first note");
    h.services.dialog_answers.push_back(std::optional<std::string>(dir.at("first.md")));
    // A plain Save on the untitled note; with no workspace, the chosen file's folder becomes the
    // root and its name the path.
    save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{1},
                  SaveMode::Save);
    h.settle();
    EXPECT_EQ(h.doc(DocumentId{1}).path, "first.md");
    EXPECT_EQ(h.doc(DocumentId{1}).root, dir.path);
    EXPECT_EQ(dir.read("first.md"), "first note");
    EXPECT_FALSE(document_dirty(h.doc(DocumentId{1})));
}

TEST(SaveAs, RefusedWhileTheDocumentSaves) {
    Saving s;
    s.h.type(s.id, "+");
    save_document(s.h.app.tabs, s.h.app.modal, s.h.app.services, enter(s.h.app).fx(), s.id,
                  SaveMode::Save);
    // Set before the refused answer, to show that the refusal also drops the pending step.
    s.h.app.modal.after_save = ov::UnsavedExit{};
    s.h.app.services.proxy.post(save_as_answer(s.id, "/ws/other.md"));
    s.h.deliver_messages();
    // The refusal leaves the path as it was, and the running save never writes other.md.
    EXPECT_EQ(s.h.app.status, "A save is in progress. Please retry Save as when it finishes.");
    EXPECT_EQ(s.d().path, "a.md");
    EXPECT_FALSE(s.h.app.modal.after_save.has_value());
    s.h.settle();
    EXPECT_FALSE(s.storage->file("other.md").has_value());
}

TEST(SaveAs, OntoAFileOpenInAnotherTabIsRefused) {
    Saving s;  // a.md is open
    // A second, untitled document made by init_document under id 60.
    s.h.app.tabs.documents.emplace(DocumentId{60}, init_document(DocumentId{60}));
    s.h.type(DocumentId{60}, "note");
    s.h.app.services.proxy.post(save_as_answer(DocumentId{60}, "/ws/a.md"));
    s.h.deliver_messages();
    // Saving over a file open in another tab is refused; the note stays untitled and dirty with
    // its autosave countdown kept, and nothing is written.
    EXPECT_EQ(s.h.app.status, "a.md is open in another tab. Close that tab to save over its file.");
    EXPECT_TRUE(is_untitled(s.h.doc(DocumentId{60})));
    EXPECT_TRUE(document_dirty(s.h.doc(DocumentId{60})));
    EXPECT_TRUE(s.h.doc(DocumentId{60}).last_edit.has_value());
    s.h.settle();
    EXPECT_EQ(s.storage->file("a.md"), "old");
    EXPECT_EQ(s.storage->count(StorageOp::WriteAtomically), 0u);

    // Its own file is fine.
    s.h.type(s.id, "+");
    s.h.app.services.proxy.post(save_as_answer(s.id, "/ws/a.md"));
    s.h.settle();
    EXPECT_EQ(s.storage->file("a.md"), "old+");
}

TEST(SaveAs, CancelledForAnotherKindStillAbandonsThePendingStep) {
    // A closed dialog of either of these kinds, even with no path chosen, drops the pending save
    // step.
    for (FileDialogKind kind : {FileDialogKind::ChooseFolder, FileDialogKind::OpenFile}) {
        IoHarness h;
        h.app.modal.after_save = ov::UnsavedExit{};
        run_file_dialog(h.app.modal, h.app.services, kind, DocumentId{0});
        h.settle();
        EXPECT_FALSE(h.app.modal.after_save.has_value());
        EXPECT_EQ(h.app.modal.file_dialogs, 0u);
    }
}

TEST(OpenFileDialog, ChosenFileOpensInTheWorkspace) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    storage->put_file("n.md", "n");
    // A path inside the double workspace, so the file opens from the workspace storage.
    h.services.dialog_answers.push_back(std::optional<std::string>("/ws/n.md"));
    run_file_dialog(h.app.modal, h.app.services, FileDialogKind::OpenFile, DocumentId{0});
    h.settle();
    ASSERT_NE(h.doc_at("n.md"), nullptr);
    EXPECT_EQ(h.doc_at("n.md")->buffer.text.to_string(), "n");
}

// Builds a key press whose key and text are the character; the physical name is "Key" plus it, so
// key("s") gives "Keys".
wev::KeyboardInput key(const std::string& ch) {
    KeyEvent e;
    e.key = CharacterKey{ch};
    e.text = ch;
    e.physical = "Key" + ch;
    return wev::KeyboardInput{e};
}

TEST(FileDialog, WindowIgnoresInputUntilTheAnswerComes) {
    IoHarness h;
    h.open_window();
    // The pointer position recorded here must survive the moves made while the dialog is open.
    h.event(wev::CursorMoved{10, 20});
    h.event(key("a"));
    ASSERT_EQ(h.doc(DocumentId{1}).buffer.text.to_string(), "a");

    // Ctrl+S on the untitled note opens the save dialog.
    h.event(wev::ModifiersChanged{kModCtrl});
    h.event(key("s"));
    h.event(wev::ModifiersChanged{0});
    ASSERT_EQ(h.app.modal.file_dialogs, 1u);
    // Keys, IME text, clicks, moves and a drop made while the dialog is open must all be ignored.
    h.event(key("b"));
    h.event(wev::ImeCommit{"c"});
    h.event(wev::CursorMoved{300, 400});
    h.event(wev::MouseInput{MouseButton::Left, true});
    h.event(wev::MouseInput{MouseButton::Left, false});
    h.event(wev::DroppedFiles{{"/elsewhere/x.md"}});
    // Text, pointer position and task list are unchanged: no edit, no move, and the drop started
    // no load.
    EXPECT_EQ(h.doc(DocumentId{1}).buffer.text.to_string(), "a");
    EXPECT_EQ(h.app.input.mouse_x, 10);
    EXPECT_EQ(h.app.input.mouse_y, 20);
    EXPECT_TRUE(h.services.tasks.size() == 1u) << "only the dialog's thread";

    // After the answer the window takes input again, so the b typed next is inserted.
    h.settle();  // cancelled
    h.event(key("b"));
    EXPECT_EQ(h.doc(DocumentId{1}).buffer.text.to_string(), "ab");
}

}  // namespace
}  // namespace tsry
