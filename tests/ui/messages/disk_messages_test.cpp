// label: documents_io
// Outside changes of a document's file: disk checks (one at a time per
// document, the newest result applied), silent reloads of clean documents,
// held disk versions of edited ones, watch handles.
#include <gtest/gtest.h>

#include "../documents/io_harness.h"
#include "support/entry.h"
#include "ui/commands/commands.h"
#include "ui/documents/disk_check.h"

namespace tsry {
namespace {

// A document open on a real file, its change notices delivered by the test.
struct OnDisk {
    TempFolder dir;
    IoHarness h;
    DocumentId id{};

    explicit OnDisk(const std::string& text) {
        dir.write("a.md", text);
        h.use_workspace(dir.path, std::make_shared<FolderStorage>(dir.path));
        EXPECT_TRUE(open_document(h.app.tabs, h.app.workspace, h.app.services, enter(h.app).fx(),
                                  "a.md", 0));
        id = *active_document_id(h.app.tabs);
        EXPECT_TRUE(h.settle_until([&] { return !is_loading(d()); }));
    }
    Document& d() { return h.doc(id); }
    void changed() { user_event(h.app, h.loop, msg::DocumentFileChanged{id}); }
};

TEST(DiskCheck, HalfWrittenReadIsNeverAppliedWhenMoreChangesFollowed) {
    OnDisk f("old text\n");
    std::string full = "the complete new text, written by another program\n";

    // The writer has written half when the first notice comes; two more
    // notices follow while the first check reads.
    f.dir.write("a.md", full.substr(0, 10));
    f.changed();
    f.changed();
    f.changed();
    ASSERT_EQ(f.h.services.tasks.size(), 1u) << "one check at a time";
    f.h.run_one_task();  // reads the half-written file
    f.dir.write("a.md", full);
    ASSERT_TRUE(f.h.settle_until([&] { return !f.d().disk_checks.running; }));

    EXPECT_EQ(f.d().buffer.text.to_string(), full);
    EXPECT_FALSE(document_dirty(f.d()));
    EXPECT_EQ(f.d().disk_checks.newest, 2u);
}

TEST(DiskCheck, CleanDocumentReloadsSilentlyKeepingTheCaretIndex) {
    struct Case {
        std::string disk;
        uint64_t caret_before;
        uint64_t caret_after;
    };
    for (const Case& c : std::vector<Case>{{"0123456789 more", 4, 4}, {"01", 8, 2}}) {
        OnDisk f("abcdefghij");
        f.d().buffer.cursor = f.d().buffer.anchor = c.caret_before;
        uint64_t generation = f.d().load_generation;
        uint64_t revision = f.d().buffer.revision;
        f.dir.write("a.md", c.disk);
        f.changed();
        f.h.settle();
        const Document& d = f.d();
        EXPECT_EQ(d.buffer.text.to_string(), c.disk);
        EXPECT_EQ(d.buffer.saved_text.to_string(), c.disk);
        EXPECT_FALSE(document_dirty(d));
        EXPECT_EQ(d.buffer.cursor, c.caret_after);
        EXPECT_EQ(d.buffer.anchor, c.caret_after);
        EXPECT_EQ(d.load_generation, generation + 1);
        EXPECT_GT(d.buffer.revision, revision);
        EXPECT_TRUE(d.buffer.undo_stack.empty());
        EXPECT_FALSE(d.disk_version.has_value());
    }
}

// A view scrolled down to "## Budget" in the old text: the new text is longer
// above it, so the old top index falls inside the heading. Whether the
// reload is silent (clean note) or asked for (Ctrl+R on a held disk
// version), the view starts at the start of that line, and scrolling back up
// does not return to positions of the old text.
TEST(DiskCheck, AReloadedViewStartsAtALineStart) {
    const std::string old_text = "# Plan\nintro\n## Budget\ntext\n";
    const std::string disk = "# Plan\nintro, longer now\n## Budget\ntext\n";
    const uint64_t budget = old_text.find("## Budget");
    for (bool asked : {false, true}) {
        OnDisk f(old_text);
        f.d().view.layout_start = budget;
        f.d().view.scroll_history = {0, 7};
        if (asked) f.h.type(f.id, "!");
        f.dir.write("a.md", disk);
        f.changed();
        f.h.settle();
        if (asked) {
            ASSERT_TRUE(f.d().disk_version.has_value());
            run_command(f.h.app, CommandKind::Reload, 0);
        }
        ASSERT_EQ(f.d().buffer.text.to_string(), disk) << asked;
        // The old index 14 is now inside "intro, longer now".
        EXPECT_EQ(f.d().view.layout_start, disk.find("intro")) << asked;
        EXPECT_TRUE(f.d().view.scroll_history.empty()) << asked;
    }
}

TEST(DiskCheck, EditedDocumentKeepsItsTextAndHoldsTheDiskVersion) {
    OnDisk f("abc");
    f.h.type(f.id, "def");
    f.dir.write("a.md", "outside");
    f.changed();
    f.h.settle();
    EXPECT_EQ(f.d().buffer.text.to_string(), "abcdef");
    ASSERT_TRUE(f.d().disk_version.has_value());
    EXPECT_EQ(f.d().disk_version->to_string(), "outside");
    EXPECT_FALSE(f.d().last_edit.has_value());  // autosave stops

    // Ctrl+S keeps the edits and overwrites.
    save_document(f.h.app.tabs, f.h.app.modal, f.h.app.services, enter(f.h.app).fx(), f.id,
                  SaveMode::Save);
    ASSERT_TRUE(f.h.settle_until([&] { return !is_saving(f.d()); }));
    EXPECT_EQ(f.dir.read("a.md"), "abcdef");
    EXPECT_FALSE(f.d().disk_version.has_value());
}

TEST(DiskCheck, TypingWhileTheCheckReadsHoldsTheDiskVersion) {
    OnDisk f("abc");
    f.dir.write("a.md", "outside");
    f.changed();
    f.h.run_one_task();
    f.h.type(f.id, "!");  // the revision moves on before the answer lands
    undo(f.d().buffer);   // even back to the saved text
    f.h.settle();
    EXPECT_EQ(f.d().buffer.text.to_string(), "abc");
    ASSERT_TRUE(f.d().disk_version.has_value());
}

TEST(DiskCheck, FileStillHoldingTheSavedTextChangesNothing) {
    OnDisk f("same");
    f.changed();
    f.h.settle();
    EXPECT_EQ(f.h.app.status, "");
    EXPECT_FALSE(f.d().disk_version.has_value());
    EXPECT_FALSE(f.d().disk_checks.running);
    EXPECT_EQ(f.d().load_generation, 0u);
}

TEST(DiskCheck, DeletedFileReportsTheReadError) {
    OnDisk f("x");
    ::unlink(f.dir.at("a.md").c_str());
    f.changed();
    f.h.settle();
    EXPECT_EQ(f.h.app.status, "External file change: No such file or directory (os error 2)");
    EXPECT_EQ(f.d().buffer.text.to_string(), "x");
    EXPECT_FALSE(f.d().disk_checks.running);
}

TEST(DiskCheck, NoCheckWhileLoadingOrSaving) {
    OnDisk f("x");
    f.d().file_state = FileState::Saving;
    f.changed();
    f.d().file_state = FileState::Loading;
    f.changed();
    f.d().file_state = FileState::Ready;
    EXPECT_TRUE(f.h.services.tasks.empty());
    EXPECT_EQ(f.d().disk_checks.newest, 0u);
    request_disk_check(f.h.app.tabs, f.h.app.services, DocumentId{999});  // gone: nothing
    EXPECT_TRUE(f.h.services.tasks.empty());
}

TEST(DiskVersion, StaleGenerationIsDropped) {
    OnDisk f("x");
    msg::DiskVersion m;
    m.text = Rope::from_text("y");
    m.document = f.id;
    m.load_generation = f.d().load_generation + 5;
    m.revision = f.d().buffer.revision;
    user_event(f.h.app, f.h.loop, std::move(m));
    EXPECT_EQ(f.d().buffer.text.to_string(), "x");
    EXPECT_FALSE(f.d().disk_version.has_value());
}

TEST(DocumentMessages, MessagesForAClosedDocumentAreDropped) {
    IoHarness h;
    std::vector<AppMessage> messages;
    messages.emplace_back(
        msg::DocumentLoad{LoadEvent{LoadEvent::Chunk{Rope::from_text("x")}}, DocumentId{77}});
    messages.emplace_back(
        msg::DocumentLoad{LoadEvent{LoadEvent::Failed{IoError{}}}, DocumentId{77}});
    messages.emplace_back(msg::DocumentSaved{std::nullopt, Rope(), DocumentId{77}, 0, 0});
    messages.emplace_back(msg::DocumentFileChanged{DocumentId{77}});
    msg::DiskVersion dv;
    dv.document = DocumentId{77};
    messages.emplace_back(std::move(dv));
    for (AppMessage& m : messages) user_event(h.app, h.loop, std::move(m));
    EXPECT_EQ(h.app.status, "");
    EXPECT_EQ(h.app.tabs.documents.size(), 1u);
    EXPECT_TRUE(h.services.tasks.empty());
}

TEST(DocumentWatchStarted, HandleIsKeptAndOneForAGoneDocumentEndsItsWatch) {
    TempFolder dir;
    auto storage = std::make_shared<FolderStorage>(dir.path);
    auto first = storage->watch_folder(".", [](const WatchChange&) {});
    auto second = storage->watch_folder(".", [](const WatchChange&) {});
    ASSERT_TRUE(first && second);
    IoHarness h;
    user_event(h.app, h.loop, msg::DocumentWatchStarted{std::move(*first), DocumentId{1}});
    EXPECT_TRUE(h.doc(DocumentId{1}).file_watch.has_value());
    user_event(h.app, h.loop, msg::DocumentWatchStarted{std::move(*second), DocumentId{404}});
    EXPECT_TRUE(h.doc(DocumentId{1}).file_watch.has_value());
}

}  // namespace
}  // namespace tsry
