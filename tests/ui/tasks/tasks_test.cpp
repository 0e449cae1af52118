// label: documents_io
// The background task bodies and callbacks: what each posts for its inputs.
#include <gtest/gtest.h>

#include "support/entry.h"
#include "support/errno_error.h"
#include "support/storage_double.h"
#include "support/temp_folder.h"
#include "ui/documents/save.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/tasks/dialog_tasks.h"
#include "ui/tasks/document_tasks.h"
#include "ui/tasks/replace_tasks.h"
#include "ui/tasks/workspace_tasks.h"

namespace tsry {
namespace {

// Collects what a task posts: the proxy wraps the sending end of a channel whose receiving end the
// test drains.
struct Posted {
    Receiver<AppMessage> receiver;
    AppProxy proxy;

    Posted() {
        auto [s, r] = make_channel<AppMessage>();
        receiver = std::move(r);
        // The proxy gets only the sender; the second argument is nullptr.
        proxy = AppProxy(std::move(s), nullptr);
    }
    // Drains every message posted so far, so each call sees only what was posted since the
    // previous one.
    std::deque<AppMessage> take() { return receiver.take_all(); }
    // The one message posted, of kind M (gtest reports the exception
    // otherwise).
    template <class M>
    M only() {
        auto all = take();
        EXPECT_EQ(all.size(), 1u);
        // std::get throws when the message is of another kind, and at(0) throws when nothing was
        // posted. gtest reports either as a failure.
        return std::get<M>(std::move(all.at(0)));
    }
};

// Folders come first, then files. Markdown extensions match in any case (.md, .MKD, .mdown,
// .Markdown), while .txt, .mdx and entries starting with a dot are dropped.
TEST(ListFolderThread, KeepsFoldersAndMarkdownFilesFoldersFirst) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();
    for (const char* f :
         {"z.md", "notes.txt", ".hidden.md", "b.MKD", "c.mdown", "d.Markdown", "a.md", "e.mdx"})
        storage->put_file(f, "");
    for (const char* f : {".git", "sub", "Archive"}) storage->put_folder(f);
    // The job's generation, 7, is carried unchanged into the reply.
    list_folder_thread(WorkspaceJob{p.proxy, storage, 7}, ".");
    auto listed = p.only<msg::FolderListed>();
    std::vector<std::string> paths;
    for (const FolderEntry& e : listed.entries) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Archive", "sub", "a.md", "b.MKD", "c.mdown",
                                               "d.Markdown", "z.md"}));
    EXPECT_EQ(listed.folder, ".");
    EXPECT_EQ(listed.generation, 7u);
}

TEST(ListFolderThread, UnlistableFolderAnswersWithTheError) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();
    // A folder that cannot be listed still gets one reply, echoing its folder and generation, with
    // no entries and the error.
    list_folder_thread(WorkspaceJob{p.proxy, storage, 1}, "missing");
    auto listed = p.only<msg::FolderListed>();
    EXPECT_EQ(listed.folder, "missing");
    EXPECT_EQ(listed.generation, 1u);
    EXPECT_TRUE(listed.entries.empty());
    ASSERT_TRUE(listed.error);
    EXPECT_EQ(listed.error->display(), "No such file or directory (os error 2)");
}

TEST(WatchThreads, WorkspaceWatchPostsItsChangesUnderItsGeneration) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();
    // The watch posts WorkspaceWatchStarted first. Each later storage notification becomes a
    // WorkspaceChanged under the job's generation, including a Missed one with an empty path.
    watch_workspace_thread(WorkspaceJob{p.proxy, storage, 4});
    auto started = p.only<msg::WorkspaceWatchStarted>();
    EXPECT_EQ(started.generation, 4u);
    storage->notify({WatchChange::Kind::Removed, "notes/a.md"});
    auto changed = p.only<msg::WorkspaceChanged>();
    EXPECT_EQ(changed.path, "notes/a.md");
    EXPECT_EQ(changed.generation, 4u);
    EXPECT_EQ(changed.kind, WatchChange::Kind::Removed);
    storage->notify({WatchChange::Kind::Missed, ""});
    EXPECT_EQ(p.only<msg::WorkspaceChanged>().kind, WatchChange::Kind::Missed);

    // When the storage cannot watch, a Status message with the error text is posted instead of the
    // start message.
    storage->fail(StorageOp::Watch, IoError::make(IoErrorKind::Other, "no inotify"));
    watch_workspace_thread(WorkspaceJob{p.proxy, storage, 5});
    EXPECT_EQ(p.only<msg::Status>().text, "File watching unavailable: no inotify");
}

TEST(WatchThreads, DocumentWatchFailsAsUnavailable) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();  // cannot watch one folder
    // The double's failure to watch a single folder surfaces as the same status prefix.
    watch_document_thread(DocumentWatchJob{p.proxy, "a.md", storage, DocumentId{3}});
    EXPECT_EQ(p.only<msg::Status>().text.rfind("File watching unavailable: ", 0), 0u);
}

TEST(FileWatchFilter, PostsForTheDocumentsOwnPathOnly) {
    Posted p;
    WatchCallback filter = file_watch_filter(p.proxy, "notes/a.md", DocumentId{9});
    using Kind = WatchChange::Kind;
    // Near misses post nothing: a temporary suffix, the parent folder, the bare name, a deeper
    // path and an unrelated temporary file.
    for (const char* other : {"notes/a.md.tmp", "notes", "a.md", "notes/sub/a.md", ".tmpAbC123"})
        filter({Kind::Modified, other});
    EXPECT_TRUE(p.take().empty());
    filter({Kind::Modified, "notes/a.md"});
    // A path with ./ and a doubled slash still names the document's file and is posted.
    filter({Kind::Created, "./notes//a.md"});
    // Lost events may have been the file's.
    filter({Kind::Missed, ""});
    auto posted = p.take();
    // Three posts: modified, created and missed. The second carries the document id 9.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(std::get<msg::DocumentFileChanged>(posted[1]).document, DocumentId{9});
}

TEST(LoadResultCallback, EveryEventBecomesADocumentLoad) {
    Posted p;
    // Each load event, chunk or done, is posted in order as a DocumentLoad under document 5.
    LoadCallback cb = load_result_callback(p.proxy, DocumentId{5});
    cb(LoadEvent{LoadEvent::Chunk{Rope::from_text("x")}});
    cb(LoadEvent{LoadEvent::Done{}});
    auto posted = p.take();
    ASSERT_EQ(posted.size(), 2u);
    const auto& first = std::get<msg::DocumentLoad>(posted[0]);
    EXPECT_EQ(first.document, DocumentId{5});
    EXPECT_EQ(std::get<LoadEvent::Chunk>(first.event.value).text.to_string(), "x");
    EXPECT_TRUE(std::holds_alternative<LoadEvent::Done>(
        std::get<msg::DocumentLoad>(posted[1]).event.value));
}

TEST(CheckDiskChangeThread, OneAnswerForEveryOutcome) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();
    storage->put_file("a.md", "saved");
    // After the text come document 2, load generation 3, revision 4 and check 5, as the replies
    // below show.
    DiskCheckJob job{p.proxy, "a.md", storage, Rope::from_text("saved"), DocumentId{2}, 3, 4, 5};
    check_disk_change_thread(job);
    // Disk text equal to the job's text gives unchanged, tagged with check 5.
    auto same = p.only<msg::DiskVersion>();
    EXPECT_TRUE(same.unchanged);
    EXPECT_EQ(same.check, 5u);

    storage->put_file("a.md", "changed");
    check_disk_change_thread(job);
    // Different disk text is sent back whole, with the document, load generation and revision of
    // the job.
    auto changed = p.only<msg::DiskVersion>();
    EXPECT_FALSE(changed.unchanged);
    EXPECT_EQ(changed.text.to_string(), "changed");
    EXPECT_EQ(changed.document, DocumentId{2});
    EXPECT_EQ(changed.load_generation, 3u);
    EXPECT_EQ(changed.revision, 4u);

    storage->fail(StorageOp::Load, errno_error(EACCES));
    check_disk_change_thread(job);
    // A load failure is posted as the error's display text.
    EXPECT_EQ(p.only<msg::DiskVersion>().error, "Permission denied (os error 13)");
}

TEST(SaveDocumentThread, WritesAndReports) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();
    // After the text and nullopt come document 1, load generation 2 and revision 3, which the
    // reply echoes.
    SaveJob job{p.proxy,      "a.md",        storage, Rope::from_text("new"),
                std::nullopt, DocumentId{1}, 2,       3};
    save_document_thread(job);
    auto saved = p.only<msg::DocumentSaved>();
    EXPECT_FALSE(saved.error.has_value());
    EXPECT_EQ(saved.text.to_string(), "new");
    EXPECT_EQ(saved.revision, 3u);
    EXPECT_EQ(saved.load_generation, 2u);
    EXPECT_EQ(storage->file("a.md"), "new");

    // A failing atomic write posts the error's display text instead of writing.
    storage->fail(StorageOp::WriteAtomically, errno_error(EROFS));
    save_document_thread(job);
    EXPECT_EQ(p.only<msg::DocumentSaved>().error, "Read-only file system (os error 30)");
}

// The job calls its function with the dialog kind. A path becomes the posted path, no path posts
// neither path nor error, and an Err posts the error.
TEST(FileDialogThread, PostsTheServicesAnswer) {
    struct Case {
        FileDialogKind kind;
        Result<std::optional<std::string>, std::string> answer;
        std::optional<std::string> path;
        std::optional<std::string> error;
    };
    std::vector<Case> cases;
    cases.push_back({FileDialogKind::SaveAs, std::optional<std::string>("/w/n.md"),
                     std::string("/w/n.md"), std::nullopt});
    cases.push_back({FileDialogKind::OpenFile, std::optional<std::string>("/w/via/n.md"),
                     std::string("/w/via/n.md"), std::nullopt});
    cases.push_back(
        {FileDialogKind::ChooseFolder, std::optional<std::string>(), std::nullopt, std::nullopt});
    cases.push_back({FileDialogKind::SaveAs, Err{std::string("no display")}, std::nullopt,
                     std::string("no display")});
    for (Case& c : cases) {
        Posted p;
        // Copied so that the lambda holds its own answer for the job to call.
        auto answer = c.answer;
        FileDialogJob job{c.kind, DocumentId{8}, p.proxy,
                          [answer](FileDialogKind) { return answer; }};
        file_dialog_thread(job);
        auto closed = p.only<msg::FileDialogClosed>();
        EXPECT_EQ(closed.kind, c.kind);
        EXPECT_EQ(closed.document, DocumentId{8});
        EXPECT_EQ(closed.path, c.path);
        EXPECT_EQ(closed.error, c.error);
    }
}

TEST(FileOperationThread, RunsTheOperationAndReportsItsError) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();
    WorkspaceJob job{p.proxy, storage, 6};
    // Each operation posts one FileOperationDone under generation 6. Renaming the missing
    // n/gone.md is the only failure, and the operations after it still run.
    file_operation_thread(job, fileop::CreateFolder{"n"});
    file_operation_thread(job, fileop::CreateNote{"n/a.md"});
    file_operation_thread(job, fileop::Rename{"n/a.md", "n/b.md"});
    file_operation_thread(job, fileop::Rename{"n/gone.md", "n/c.md"});
    file_operation_thread(job, fileop::Delete{"n/b.md"});
    std::vector<std::optional<std::string>> errors;
    for (AppMessage& m : p.take()) {
        auto& done = std::get<msg::FileOperationDone>(m);
        EXPECT_EQ(done.generation, 6u);
        errors.push_back(done.error);
    }
    EXPECT_EQ(errors, (std::vector<std::optional<std::string>>{
                          std::nullopt, std::nullopt, std::nullopt,
                          "No such file or directory (os error 2)", std::nullopt}));
    EXPECT_TRUE(storage->has_folder("n"));
    EXPECT_FALSE(storage->file("n/b.md").has_value());
}

TEST(ScanWorkspaceThread, PostsTheMarkdownFiles) {
    Posted p;
    auto storage = std::make_shared<StorageDouble>();
    storage->put_file("a.md", "");
    storage->put_file("sub/b.markdown", "");
    storage->put_file("c.txt", "");
    scan_workspace_thread(WorkspaceJob{p.proxy, storage, 2});
    auto scanned = p.only<msg::WorkspaceScanned>();
    // The files arrive behind a pointer and in no fixed order, so they are checked for null and
    // sorted before comparing.
    ASSERT_NE(scanned.files, nullptr);
    std::vector<std::string> files = *scanned.files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.md", "sub/b.markdown"}));
    EXPECT_EQ(scanned.generation, 2u);
}

TEST(ReplaceAllThread, WholeNewTextOrNoneWithoutMatches) {
    Posted p;
    // Search cat, replace dog, over "Cat cat", for document 1, with 2 and revision 3 and a final
    // true flag.
    ReplaceAllJob job{p.proxy, "cat", "dog", Rope::from_text("Cat cat"), DocumentId{1}, 2, 3, true};
    replace_all_thread(job);
    auto done = p.only<msg::ReplaceAllDone>();
    ASSERT_TRUE(done.text);
    // With this job, only the lowercase match is replaced: "Cat cat" becomes "Cat dog".
    EXPECT_EQ(done.text->to_string(), "Cat dog");
    EXPECT_EQ(done.revision, 3u);
    job.search = "bird";
    replace_all_thread(job);
    // No match posts no text at all rather than an unchanged copy.
    EXPECT_FALSE(p.only<msg::ReplaceAllDone>().text);
}

TEST(RequestAnalysis, WholeTextOrTheLastEditedLines) {
    App app;
    auto [sender, receiver] = make_channel<AnalysisRequest>();
    app.services.markdown_requests = std::move(sender);
    Document d = init_document(DocumentId{4});
    d.buffer = new_buffer(Rope::from_text("one\ntwo\nthree"));
    d.load_generation = 6;
    app.tabs.documents.emplace(DocumentId{4}, std::move(d));

    request_analysis(enter(app).fx(), DocumentId{4}, AnalysisRange::WholeText);
    TextBuffer& b = app.tabs.documents.at(DocumentId{4}).buffer;
    // Inserting "2\n" at offset 4, the start of "two", gives "one\n2\ntwo\nthree" and sets the
    // buffer's changed line range.
    buffer_replace(b, 4, 4, Rope::from_text("2\n"));
    request_analysis(enter(app).fx(), DocumentId{4}, AnalysisRange::LastEdit);
    // An unknown document sends nothing, so only two requests are taken.
    request_analysis(enter(app).fx(), DocumentId{99},
                     AnalysisRange::WholeText);  // no such document
    auto sent = receiver.take_all();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].from_line, 0u);
    EXPECT_EQ(sent[0].to_line, 3u);
    EXPECT_EQ(sent[0].doc_id, DocumentId{4});
    EXPECT_EQ(sent[0].load_generation, 6u);
    EXPECT_EQ(sent[0].text->to_string(), "one\ntwo\nthree");
    // LastEdit takes its line range and revision from the buffer's last change.
    EXPECT_EQ(sent[1].from_line, b.changed_from);
    EXPECT_EQ(sent[1].to_line, b.changed_to);
    EXPECT_EQ(sent[1].revision, b.revision);
    EXPECT_EQ(sent[1].text->to_string(), "one\n2\ntwo\nthree");
}

}  // namespace
}  // namespace tsry
