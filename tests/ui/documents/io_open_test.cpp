// label: documents_io
// Opening documents: workspace paths, the untitled note's tab, streamed
// loads arriving in pieces, files from outside the workspace, names with a
// backslash from every way in, per-document watches.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "core/config_threads/config_messages.h"
#include "io_harness.h"
#include "support/entry.h"
#include "support/errno_error.h"
#include "ui/commands/commands.h"
#include "ui/messages/user_event.h"
#include "ui/paint/frame.h"
#include "ui/state/dialog_messages.h"
#include "ui/state/effects.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

// Exercises opening documents end to end through IoHarness. open_document checks a
// workspace-relative path, reuses a tab or adds one, and starts a load on the workspace storage;
// each load arrives as msg::DocumentLoad messages that user_event applies. PieceLoad holds a
// StorageDouble load, releases it, then feeds the posted messages one at a time, so tests can see
// text, caret and line ending after each piece. Other tests use real folders through TempFolder
// and FolderStorage for outside files, backslash names, drops and inotify watches, waiting with
// settle, settle_until or wait_for.
TEST(OpenDocument, RefusesPathsThatAreNotPlainWorkspacePaths) {
    // Each path is empty, names the root itself, climbs with "..", or is absolute or qualified by
    // a drive or share. Each must be refused before storage is touched and without adding a tab.
    for (const char* path : {"", ".", "./.", "../a.md", "notes/../a.md", "/etc/passwd", "C:\\a.md",
                             "C:a.md", "\\\\server\\share\\a.md"}) {
        IoHarness h;
        auto storage = h.use_double_workspace();
        storage->put_file("a.md", "x");
        EXPECT_FALSE(
            open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), path, 0))
            << path;
        EXPECT_EQ(h.app.status, "Invalid workspace-relative path") << path;
        EXPECT_EQ(storage->count(StorageOp::Load), 0u) << path;
        EXPECT_EQ(h.app.tabs.documents.size(), 1u) << path;
    }
}

TEST(OpenDocument, WithoutWorkspaceOpensNothingAndSaysNothing) {
    IoHarness h;
    // No workspace is set: the open is refused and the status stays empty.
    EXPECT_FALSE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "a.md", 0));
    EXPECT_EQ(h.app.status, "");
    EXPECT_EQ(h.app.tabs.documents.size(), 1u);
}

TEST(OpenDocument, FileTakesTheEmptyUntitledTabUnderAnIdOfItsOwn) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    storage->put_file("a.md", "alpha");
    ASSERT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "a.md", 0));
    // Delivers the load's messages so the text is in the buffer.
    h.deliver_messages();

    // Same pane, same place; the note's record is gone and its id unused.
    EXPECT_FALSE(h.app.tabs.documents.count(DocumentId{1}));
    const SplitPane* pane = find_pane(h.app.tabs.split_tree, PaneId{2});
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->tabs.size(), 1u);
    DocumentId id = pane->tabs[0];
    EXPECT_NE(id, DocumentId{1});
    EXPECT_EQ(active_document_id(h.app.tabs), id);
    EXPECT_EQ(h.doc(id).path, "a.md");
    EXPECT_EQ(h.doc(id).buffer.text.to_string(), "alpha");

    // A save-as answer that was still under way for the note must not
    // rename and overwrite the file that took its place.
    msg::FileDialogClosed late;
    // A late save-as answer for document 1, the id of the note the file replaced. Since that id is
    // not reused, the answer must find no document.
    late.kind = FileDialogKind::SaveAs;
    late.document = DocumentId{1};
    late.path = "/elsewhere/other.md";
    h.app.services.proxy.post(std::move(late));
    h.settle();
    EXPECT_EQ(h.doc(id).path, "a.md");
    EXPECT_EQ(h.doc(id).root, "/ws");
    EXPECT_EQ(storage->count(StorageOp::WriteAtomically), 0u);
    EXPECT_EQ(storage->file("a.md"), "alpha");
}

TEST(OpenDocument, NoteWithTextKeepsItsTabAndTheFileGetsANewOne) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    storage->put_file("a.md", "alpha");
    // Typing makes note 1 non-empty, so it keeps its tab. The file is added after it and becomes
    // active.
    h.type(DocumentId{1}, "draft");
    ASSERT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "a.md", 0));
    h.settle();
    const SplitPane* pane = find_pane(h.app.tabs.split_tree, PaneId{2});
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->tabs.size(), 2u);
    EXPECT_EQ(pane->tabs[0], DocumentId{1});
    EXPECT_EQ(h.doc(DocumentId{1}).buffer.text.to_string(), "draft");
    EXPECT_EQ(active_document_id(h.app.tabs), pane->tabs[1]);
    EXPECT_EQ(h.doc(pane->tabs[1]).buffer.text.to_string(), "alpha");
}

TEST(OpenDocument, SecondOpenFocusesTheTabAndClampsTheCaret) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    storage->put_file("notes/a.md", "abc");
    ASSERT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                              "notes/a.md", 0));
    h.deliver_messages();
    DocumentId a = *active_document_id(h.app.tabs);

    // A second pane shows another note and has the focus.
    h.app.tabs.documents.emplace(DocumentId{7}, init_document(DocumentId{7}));
    h.type(DocumentId{7}, "other");
    h.app.tabs.split_tree =
        SplitTree{SplitPair(SplitTree{SplitPane{{a}, PaneId{2}, 0}},
                            SplitTree{SplitPane{{DocumentId{7}}, PaneId{8}, 0}}, 0.5f, false)};
    h.app.tabs.active_pane = PaneId{8};

    // Each spelling resolves to notes/a.md and finds the open tab. Cursor 99 is clamped to the
    // text's length 3, the anchor follows, and focus moves to pane 2.
    for (const char* same : {"notes/a.md", "./notes/a.md", "notes//a.md", "notes\\a.md"}) {
        // Focus is put back on pane 8 each round so every open has to move it again.
        h.app.tabs.active_pane = PaneId{8};
        ASSERT_TRUE(
            open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), same, 99))
            << same;
        EXPECT_EQ(h.app.tabs.active_pane, PaneId{2}) << same;
        EXPECT_EQ(h.doc(a).buffer.cursor, 3u) << same;
        EXPECT_EQ(h.doc(a).buffer.anchor, 3u) << same;
    }
    ASSERT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                              "notes/a.md", 1));
    EXPECT_EQ(h.doc(a).buffer.cursor, 1u);
    // One load overall: reopening an open file never loads it again.
    EXPECT_EQ(storage->count(StorageOp::Load), 1u);
    EXPECT_EQ(h.app.tabs.documents.size(), 2u);
}

TEST(OpenDocument, SamePathOfAnotherStorageIsAnotherDocument) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    storage->put_file("a.md", "new");
    // Document 5 has the same path but another root and storage, so it is not a match and the file
    // is loaded as a new document.
    Document old = init_document(DocumentId{5});
    old.path = "a.md";
    old.root = "/old";
    old.storage = std::make_shared<StorageDouble>();
    h.app.tabs.documents.emplace(DocumentId{5}, std::move(old));
    ASSERT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "a.md", 0));
    EXPECT_EQ(storage->count(StorageOp::Load), 1u);
    EXPECT_NE(active_document_id(h.app.tabs), DocumentId{5});
}

// The loaded pieces as separate messages, the storage holding the load until
// the test lets it go.
struct PieceLoad {
    IoHarness h;
    std::shared_ptr<StorageDouble> storage = h.use_double_workspace();
    DocumentId id{};

    // Loads come in pieces of the given byte size. The hold keeps them back until release, so the
    // tab exists with empty text when open_document returns.
    PieceLoad(const std::string& text, size_t piece, uint64_t cursor) {
        storage->put_file("a.md", text);
        storage->set_load_piece_bytes(piece);
        storage->hold(StorageOp::Load);
        EXPECT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                  "a.md", cursor));
        id = *active_document_id(h.app.tabs);
        storage->release(StorageOp::Load);  // posts every event now
    }
    // Hands over the next posted message; false when none is left.
    bool next() {
        // take_all drains everything posted so far into queue, keeping its order. Each call then
        // delivers exactly one message.
        auto pending = h.messages.take_all();
        for (AppMessage& m : pending) queue.push_back(std::move(m));
        if (queue.empty()) return false;
        AppMessage m = std::move(queue.front());
        queue.pop_front();
        user_event(h.app, h.loop, std::move(m));
        return true;
    }
    std::deque<AppMessage> queue;
};

TEST(DocumentLoad, PiecesAppendWhileTheTabIsAlreadyThere) {
    // 25 bytes in pieces of 10 give 10, 20, 25, then a final message that ends the load with the
    // length still 25.
    PieceLoad l(std::string(25, 'a'), 10, 0);
    const Document& d = l.h.doc(l.id);
    EXPECT_TRUE(is_loading(d));
    EXPECT_EQ(d.buffer.text.len_chars(), 0u);
    std::vector<size_t> seen;
    while (is_loading(d) && l.next()) seen.push_back(d.buffer.text.len_chars());
    EXPECT_EQ(seen, (std::vector<size_t>{10, 20, 25, 25}));
    EXPECT_FALSE(is_loading(d));
    EXPECT_FALSE(document_dirty(d));
    // The saved text becomes the full content, so the finished document is not dirty.
    EXPECT_EQ(d.buffer.saved_text.to_string(), std::string(25, 'a'));
}

TEST(DocumentLoad, FirstPiecePaintsWhileTheRestStillLoads) {
    PieceLoad l(std::string("# Title\n\nFirst paragraph of the note.\n") + std::string(5000, 'x'),
                20, 0);
    l.h.open_window();
    const Document& d = l.h.doc(l.id);
    // Bytes of text the frame laid out.
    auto painted = [&] {
        redraw(l.h.app, l.h.loop);
        size_t bytes = 0;
        for (const LayoutLine& line : l.h.app.tabs.documents.at(l.id).view.lines)
            bytes += line.source.size();
        return bytes;
    };
    EXPECT_EQ(painted(), 0u);  // loading, nothing yet
    ASSERT_TRUE(l.next());
    ASSERT_TRUE(is_loading(d));
    EXPECT_GT(painted(), 0u);
    // The first 20-byte piece starts with the heading, and it is laid out before the rest arrives.
    EXPECT_EQ(d.view.lines.front().source.substr(0, 7), "# Title");
    while (is_loading(d) && l.next()) {
    }
    EXPECT_GT(painted(), 0u);
}

TEST(DocumentLoad, CaretWaitsForThePieceThatReachesIt) {
    struct Case {
        size_t length;
        uint64_t cursor;
        std::vector<uint64_t> caret_after_each;  // after each piece, then after Done
    };
    for (const Case& c : std::vector<Case>{
             {25, 15, {0, 15, 15, 15}},   // applied by the second piece
             {25, 10, {10, 10, 10, 10}},  // the first piece reaches it exactly
             {25, 99, {0, 0, 0, 25}},     // beyond the end: the end, at Done
         }) {
        // With 10-byte pieces, the wanted caret is applied by the first piece whose text reaches
        // it. Past the end, it is applied only when the load ends, clamped to the length.
        PieceLoad l(std::string(c.length, 'a'), 10, c.cursor);
        const Document& d = l.h.doc(l.id);
        std::vector<uint64_t> carets;
        while (is_loading(d) && l.next()) {
            carets.push_back(d.buffer.cursor);
            // The caret never opens a selection while pieces arrive.
            EXPECT_EQ(d.buffer.anchor, d.buffer.cursor);
        }
        EXPECT_EQ(carets, c.caret_after_each) << c.cursor;
        // The wanted caret is cleared when the load ends, in every case.
        EXPECT_FALSE(d.pending_cursor.has_value());
    }
}

TEST(DocumentLoad, LineEndingComesFromTheFirstPiece) {
    struct Case {
        std::string text;
        size_t piece;
        std::string ending;
    };
    for (const Case& c : std::vector<Case>{
             {"a\r\nb\r\n", 0, "\r\n"},
             {"a\nb\n", 0, "\n"},
             {std::string(8191, 'x') + "\r\n", 0, "\r\n"},  // the 8192nd character
             {std::string(8192, 'x') + "\r\n", 0, "\n"},    // after the first 8192
             {"abc\r\n", 3, "\n"},                          // decided by the first piece alone
         }) {
        PieceLoad l(c.text, c.piece, 0);
        // Delivers every message until the load ends, then checks the line ending decided from the
        // start of the text.
        while (is_loading(l.h.doc(l.id)) && l.next()) {
        }
        EXPECT_EQ(l.h.doc(l.id).buffer.line_ending, c.ending) << c.text.size();
    }
}

// An edit while the note still loads sends the worker nothing: the load's
// end asks once for the whole edited text, also when the load fails after
// the edit (a failed load without edits asks for nothing).
TEST(DocumentLoad, EditWhileLoadingIsAnalysedOnceAtTheEnd) {
    const std::string text = "# One\n```\ncode\n```\nTwo\n" + std::string(40, 'x');
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "done");
        PieceLoad l(text, 8, 0);
        // The channel is replaced after the constructor, so only requests sent from here on are
        // captured.
        auto [to_worker, requests] = make_channel<AnalysisRequest>();
        l.h.app.services.markdown_requests = std::move(to_worker);
        Document& d = l.h.doc(l.id);
        ASSERT_TRUE(l.next());
        // at is the length received so far. After the "#" insert at 0 it has shifted by one, hence
        // at + 1.
        uint64_t at = d.buffer.text.len_chars();
        buffer_replace(d.buffer, 0, 0, Rope::from_text("#"));
        document_edited(enter(l.h.app).fx(), l.id);
        buffer_replace(d.buffer, at + 1, at + 1, Rope::from_text("\n# "));
        document_edited(enter(l.h.app).fx(), l.id);
        // The pieces, then Done, or a failure in its place.
        while (is_loading(d) && l.next()) {
            // When only the final message is left it is dropped, and a Failed event is delivered
            // in its place.
            if (fails && l.queue.size() == 1) {
                l.queue.clear();
                user_event(l.h.app, l.h.loop,
                           msg::DocumentLoad{LoadEvent{LoadEvent::Failed{IoError{}}}, l.id});
            }
        }
        ASSERT_FALSE(is_loading(d));
        auto sent = requests.take_all();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].from_line, 0u);
        EXPECT_EQ(sent[0].to_line, d.buffer.text.len_lines());
        EXPECT_EQ(sent[0].revision, d.buffer.revision);
        ASSERT_TRUE(sent[0].text);
        EXPECT_EQ(sent[0].text->to_string(), d.buffer.text.to_string());
        EXPECT_EQ(sent[0].text->len_bytes(), text.size() + 4);
    }
    // The same load without edits, failed after its first piece, sends nothing.
    PieceLoad untouched(text, 8, 0);
    auto [to_worker, requests] = make_channel<AnalysisRequest>();
    untouched.h.app.services.markdown_requests = std::move(to_worker);
    ASSERT_TRUE(untouched.next());
    untouched.queue.clear();
    user_event(untouched.h.app, untouched.h.loop,
               msg::DocumentLoad{LoadEvent{LoadEvent::Failed{IoError{}}}, untouched.id});
    EXPECT_TRUE(requests.take_all().empty());
}

TEST(DocumentLoad, FailedLoadKeepsWhatCameAndRefusesToSave) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    // Every load fails with ENOENT. The tab still opens, and the document ends as LoadFailed.
    storage->fail(StorageOp::Load, errno_error(ENOENT));
    ASSERT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                              "gone.md", 0));
    DocumentId id = *active_document_id(h.app.tabs);
    h.settle();
    const Document& d = h.doc(id);
    EXPECT_FALSE(is_loading(d));
    EXPECT_EQ(d.file_state, FileState::LoadFailed);
    EXPECT_EQ(h.app.status, "Cannot load gone.md: No such file or directory (os error 2)");
    // The save is refused with a status message. No write of either kind reaches the storage.
    save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), id, SaveMode::Save);
    EXPECT_EQ(h.app.status, "Saving is disabled until the complete UTF-8 file has loaded.");
    EXPECT_FALSE(is_saving(d));
    h.settle();
    EXPECT_EQ(storage->count(StorageOp::WriteAtomically), 0u);
    EXPECT_EQ(storage->count(StorageOp::SaveIfUnchanged), 0u);
}

TEST(DocumentLoad, InvalidUtf8HalfwayLeavesAnUnsavableDocument) {
    // A real file of a few megabytes, broken in its middle: the loader has
    // sent several pieces by then.
    TempFolder dir;
    std::string text;
    // Over 3 MB of numbered lines, then an invalid byte, then the same lines again. The bad byte
    // therefore lies after several pieces.
    for (int i = 0; text.size() < 3'000'000; ++i) text += "line " + std::to_string(i) + "\n";
    std::string broken = text + "\xff" + text;
    dir.write("big.md", broken);
    IoHarness h;
    h.use_workspace(dir.path, std::make_shared<FolderStorage>(dir.path));
    ASSERT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "big.md", 0));
    DocumentId id = *active_document_id(h.app.tabs);
    ASSERT_TRUE(h.wait_for([&] { return !is_loading(h.doc(id)); }));
    const Document& d = h.doc(id);
    EXPECT_EQ(d.file_state, FileState::LoadFailed);
    // More than 1 MB arrived before the failure, but nothing past the valid first half.
    EXPECT_GT(d.buffer.text.len_bytes(), 1'000'000u);
    EXPECT_LE(d.buffer.text.len_bytes(), text.size());
    EXPECT_EQ(h.app.status, "Cannot load big.md: This file is not UTF-8");

    // Typing is allowed, saving is not, by hand or by autosave.
    h.type(id, "more");
    save_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), id, SaveMode::Save);
    EXPECT_EQ(h.app.status, "Saving is disabled until the complete UTF-8 file has loaded.");
    EXPECT_FALSE(is_saving(h.doc(id)));
    EXPECT_EQ(dir.read("big.md"), broken);
}

TEST(OpenFilePath, InsideTheWorkspaceOpensTheRelativePath) {
    IoHarness h;
    auto storage = h.use_double_workspace("/home/u/ws");
    storage->put_file("notes/a.md", "a");
    // An absolute path under the root opens as the relative path notes/a.md, with no resolving
    // task.
    open_file_path(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                   "/home/u/ws/notes/a.md");
    h.settle();
    ASSERT_NE(h.doc_at("notes/a.md"), nullptr);
    EXPECT_EQ(h.doc_at("notes/a.md")->buffer.text.to_string(), "a");

    // Whole components: a sibling folder that shares the prefix is outside
    // and goes to the resolving thread.
    open_file_path(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                   "/home/u/ws2/b.md");
    // "/home/u/ws2" shares the text prefix but not the component, so the file is outside. One task
    // is queued to resolve it, and it posts OutsideFileResolved.
    ASSERT_EQ(h.services.tasks.size(), 1u);
    h.services.run_tasks();
    EXPECT_EQ(h.take_posted<msg::OutsideFileResolved>().size(), 1u);
}

TEST(OpenFilePath, OutsideFileWaitsForSavedEditsThenResolvesOnAThread) {
    TempFolder dir;
    dir.make_folder("far");
    dir.write("far/b.md", "b");
    IoHarness h;
    h.use_double_workspace();
    // Unsaved typing in note 1 blocks the change of workspace: the status is set, the root stays
    // /ws and no document is added.
    h.type(DocumentId{1}, "unsaved");
    // Asked once the path is canonical: only then is it known to be outside.
    open_file_path(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                   dir.at("far/b.md"));
    h.settle();
    EXPECT_EQ(h.app.status, "Save your edits before changing workspace.");
    EXPECT_EQ(h.app.workspace.workspace_root, "/ws");
    EXPECT_EQ(h.app.tabs.documents.size(), 1u);

    // Records the current text as saved at the current revision, so the note is no longer dirty.
    mark_saved(h.doc(DocumentId{1}).buffer, h.doc(DocumentId{1}).buffer.revision,
               h.doc(DocumentId{1}).buffer.text);
    h.app.status.clear();
    // The "./" spelling is resolved on the thread. The result's location splits into the
    // containing folder and the file name.
    open_file_path(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                   dir.path + "/./far/b.md");
    ASSERT_EQ(h.services.tasks.size(), 1u);
    h.services.run_tasks();
    auto resolved = h.take_posted<msg::OutsideFileResolved>();
    ASSERT_EQ(resolved.size(), 1u);
    ASSERT_EQ(resolved[0].files.size(), 1u);
    const auto& location = resolved[0].files[0].location;
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->first, dir.at("far"));
    EXPECT_EQ(location->second, "b.md");
}

// A folder holding both back\slash.md and back/slash.md: a name with "\"
// given from outside never reaches the other file. Where it is to become a
// workspace path it is refused; a folder named with "\" that becomes the
// workspace root is opened by its real name.
TEST(BackslashNames, EveryWayInRefusesTheNameOrOpensItsRealFile) {
    TempFolder dir;
    dir.make_folder("ws/back");
    dir.write("ws/back\\slash.md", "backslash\n");
    dir.write("ws/back/slash.md", "other\n");
    dir.make_folder("out\\side");
    dir.write("out\\side/n.md", "real\n");
    const std::string refused = "Cannot open back\\slash.md: the name contains a backslash";
    struct Case {
        const char* way;
        bool workspace;  // the folder ws is open as the workspace
        std::function<void(IoHarness&)> act;
        std::string status;
        std::optional<std::string> opened;  // root and path of the note opened
    };
    // Queues a path as the next answer of a file dialog.
    const auto answer = [](IoHarness& h, const std::string& path) {
        h.services.dialog_answers.push_back(std::optional<std::string>(path));
    };
    const std::vector<Case> cases = {
        {"command line, no workspace", false,
         [&](IoHarness& h) {
             // The file is given as a start-up argument. It is acted on when the configuration
             // arrives.
             h.app.args = {"tessary", dir.at("ws/back\\slash.md")};
             user_event(h.app, h.loop, msg::ConfigLoaded{default_settings(), std::nullopt, false});
         },
         refused, std::nullopt},
        {"dropped inside the workspace", true,
         [&](IoHarness& h) { h.event(wev::DroppedFiles{{dir.at("ws/back\\slash.md")}}); }, refused,
         std::nullopt},
        {"open-file dialog's answer", true,
         [&](IoHarness& h) {
             answer(h, dir.at("ws/back\\slash.md"));
             run_command(h.app, CommandKind::OpenFile, 0);
         },
         refused, std::nullopt},
        {"save-as dialog's answer", true,
         [&](IoHarness& h) {
             h.type(DocumentId{1}, "typed\n");
             answer(h, dir.at("ws/back\\slash.md"));
             run_command(h.app, CommandKind::SaveAs, 0);
         },
         "Cannot save back\\slash.md: the name contains a backslash", std::nullopt},
        {"dropped from a folder named with a backslash", true,
         [&](IoHarness& h) { h.event(wev::DroppedFiles{{dir.at("out\\side/n.md")}}); }, "",
         dir.at("out\\side") + " n.md"},
    };
    // Each case starts from a fresh harness. For workspace cases, the ws folder is opened and
    // settled first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        IoHarness h;
        if (c.workspace) {
            ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services,
                                       enter(h.app).fx(), dir.at("ws")));
            h.settle();
        }
        h.app.status.clear();
        c.act(h);
        h.settle();
        // Waits until no document is loading, so the status and the list of open documents are
        // final.
        ASSERT_TRUE(h.wait_for([&] {
            return std::none_of(h.app.tabs.documents.begin(), h.app.tabs.documents.end(),
                                [](const auto& e) { return is_loading(e.second); });
        }));
        EXPECT_EQ(h.app.status, c.status);
        std::vector<std::string> open;
        for (const auto& [id, d] : h.app.tabs.documents)
            if (d.path) open.push_back(d.root.value_or("") + " " + *d.path);
        EXPECT_EQ(open,
                  c.opened ? std::vector<std::string>{*c.opened} : std::vector<std::string>{});
        // Both files keep their contents in every case, so no way in read or wrote the wrong one.
        EXPECT_EQ(dir.read("ws/back/slash.md"), "other\n");
        EXPECT_EQ(dir.read("ws/back\\slash.md"), "backslash\n");
    }
}

// inotify watches held by this process, from /proc/self/fdinfo.
size_t inotify_watches() {
    size_t n = 0;
    // Each fd whose link target is anon_inode:inotify is an inotify instance, and its fdinfo has
    // one "inotify wd:" line per watch. An unreadable /proc counts as 0.
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return 0;
    while (struct dirent* e = ::readdir(fds)) {
        char target[256] = {};
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        // One byte of target is kept free because readlink does not terminate the string.
        ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
        if (len <= 0 || std::string_view(target, len) != "anon_inode:inotify") continue;
        std::ifstream info(std::string("/proc/self/fdinfo/") + e->d_name);
        for (std::string line; std::getline(info, line);) n += line.starts_with("inotify wd:");
    }
    ::closedir(fds);
    return n;
}

TEST(WatchDocumentFile, OutsideFileWatchesItsOwnFolderAlone) {
    TempFolder dir;
    // A large tree below the document's folder: none of it is watched.
    for (int i = 0; i < 40; ++i) dir.make_folder("sub" + std::to_string(i) + "/deeper");
    dir.write("n.md", "n");
    IoHarness h;
    h.use_double_workspace();
    Document d = init_document(DocumentId{5});
    d.path = "n.md";
    d.root = dir.path;
    d.storage = std::make_shared<FolderStorage>(dir.path);
    h.app.tabs.documents.emplace(DocumentId{5}, std::move(d));

    size_t before = inotify_watches();
    // Watching queues one task. Once it has run, the document's file_watch is set.
    watch_document_file(h.doc(DocumentId{5}), h.app.workspace, h.app.services);
    ASSERT_EQ(h.services.tasks.size(), 1u);
    h.services.run_tasks();
    ASSERT_TRUE(h.wait_for([&] { return h.doc(DocumentId{5}).file_watch.has_value(); }));
    // Exactly one new watch: the document's own folder, without its subfolders.
    EXPECT_EQ(inotify_watches() - before, 1u);

    // A change of the file is reported and starts a disk check.
    dir.write("n.md", "changed");
    // A change to the file shows up as a disk check number above 0.
    ASSERT_TRUE(h.wait_for([&] { return h.doc(DocumentId{5}).disk_checks.newest > 0; }));
}

TEST(WatchDocumentFile, WorkspaceDocumentsAndUntitledNotesGetNoWatch) {
    IoHarness h;
    auto storage = h.use_double_workspace();
    storage->put_file("a.md", "a");
    ASSERT_TRUE(
        open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(), "a.md", 0));
    h.settle();
    // A workspace document gets no task, and neither does an untitled one, which has no file.
    watch_document_file(h.doc(*active_document_id(h.app.tabs)), h.app.workspace, h.app.services);
    // Untitled: no file.
    watch_document_file(init_document(DocumentId{9}), h.app.workspace, h.app.services);
    EXPECT_TRUE(h.services.tasks.empty());
}

// The files of one drop, taken in their order against real folders.
TEST(OpenFilePaths, OneDropIsTakenInItsOrder) {
    TempFolder dir;
    for (const char* f : {"ws", "a", "b", "c"}) dir.make_folder(f);
    // Each file holds its own relative path as its contents.
    for (const char* f : {"ws/in.md", "a/one.md", "a/two.md", "b/three.md", "c/four.md"})
        dir.write(f, f);
    using Paths = std::vector<std::optional<std::string>>;
    const struct {
        const char* what;
        Paths drop;
        bool dirty;
        std::string workspace;          // after the drop
        std::vector<std::string> open;  // workspace paths open afterwards
        std::string status;
    } cases[] = {
        {"workspace files open as tabs", {dir.at("ws/in.md")}, false, dir.at("ws"), {"in.md"}, ""},
        {"the first from outside decides the folder",
         {dir.at("ws/in.md"), dir.at("a/one.md"), dir.at("b/three.md"), dir.at("a/two.md")},
         false,
         dir.at("a"),
         {"one.md", "two.md"},
         "Not opened: in.md and three.md are in another folder"},
        {"one left out",
         {dir.at("a/one.md"), dir.at("b/three.md")},
         false,
         dir.at("a"),
         {"one.md"},
         "Not opened: three.md is in another folder"},
        {"three left out",
         {dir.at("b/three.md"), dir.at("ws/in.md"), dir.at("a/one.md"), dir.at("c/four.md")},
         false,
         dir.at("b"),
         {"three.md"},
         "Not opened: in.md, one.md and four.md are in another folder"},
        {"a file of another machine",
         {std::nullopt, dir.at("ws/in.md")},
         false,
         dir.at("ws"),
         {"in.md"},
         "Cannot open this file"},
        {"a missing file",
         {dir.at("a/gone.md"), dir.at("a/one.md")},
         false,
         dir.at("a"),
         {"one.md"},
         "Cannot open this file"},
        {"unsaved edits keep the workspace",
         {dir.at("a/one.md"), dir.at("ws/in.md")},
         true,
         dir.at("ws"),
         {"in.md"},
         "Save your edits before changing workspace."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        IoHarness h;
        h.open_window();
        h.use_workspace(dir.at("ws"), std::make_shared<FolderStorage>(dir.at("ws")));
        if (k.dirty) h.type(DocumentId{1}, "unsaved");
        // The redraw count before the drop, to see whether a frame was requested.
        const int redraws = h.loop.window->redraw_requests;
        h.event(wev::DroppedFiles{k.drop});
        // The answer to the drop is on screen with the next frame.
        if (!k.status.empty() && h.app.status == k.status) {
            EXPECT_GT(h.loop.window->redraw_requests, redraws);
        }
        // Settles until no document is loading and no task is pending.
        ASSERT_TRUE(h.settle_until([&] {
            for (const auto& [id, d] : h.app.tabs.documents)
                if (is_loading(d)) return false;
            return h.services.tasks.empty();
        }));
        EXPECT_EQ(h.app.workspace.workspace_root, k.workspace);
        std::vector<std::string> open;
        for (const auto& [id, d] : h.app.tabs.documents)
            if (d.path) open.push_back(*d.path);
        // Sorted because the documents map does not keep drop order.
        std::sort(open.begin(), open.end());
        EXPECT_EQ(open, k.open);
        EXPECT_EQ(h.app.status, k.status);
    }
}

}  // namespace
}  // namespace tsry
