// label: workspace_shell
// What the workspace watch's reports cost and bring, through the real
// watcher: a save's own temporary file and rename start no scan, listing or
// read-back, while another program's write right after the save still
// reloads the note; changes the system's watch queue lost are caught up
// with by looking at the tree, the notes and the open documents again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/storage_double.h"
#include "support/watch_reports.h"
#include "ui/commands/commands.h"
#include "ui/messages/document_handlers.h"
#include "ui/messages/workspace_handlers.h"
#include "workspace_harness.h"

namespace tsry {
namespace {

// A workspace whose storage counts the calls made of it (over the real
// folder and its real watch).
struct CountedWorkspace : WorkspaceHarness {
    std::shared_ptr<StorageDouble> storage;

    CountedWorkspace() {
        app.services.open_storage = [this](const std::string& root) {
            storage = std::make_shared<StorageDouble>(std::make_shared<FolderStorage>(root));
            return std::shared_ptr<const StorageBackend>(storage);
        };
    }

    // Runs held tasks and delivers messages, DocumentSaved before the others
    // of each batch (the watch's reports of the save then find the save
    // done), until the watch has reported `marker` and nothing is left.
    void settle_through(const std::string& marker) {
        bool seen = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(seen && services.tasks.empty())) {
            ASSERT_LT(std::chrono::steady_clock::now(), end)
                << "the watch never reported " << marker;
            services.run_tasks();
            std::vector<AppMessage> rest;
            for (AppMessage& m : messages.take_all()) {
                if (std::holds_alternative<msg::DocumentSaved>(m))
                    user_event(app, loop, std::move(m));
                else
                    rest.push_back(std::move(m));
            }
            for (AppMessage& m : rest) {
                if (auto* c = std::get_if<msg::WorkspaceChanged>(&m)) {
                    seen = seen || c->path == marker;
                    changed.push_back(c->path);
                }
                user_event(app, loop, std::move(m));
            }
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::vector<std::string> changed;  // paths the watch reported, in order
};

TEST(SaveEcho, CtrlSStartsNoScanNorReadBackButAnOutsideWriteAfterItReloads) {
    CountedWorkspace h;
    h.file("a.md", "text");
    h.file("sub/b.md");
    h.open();
    const DocumentId id = h.open_file("a.md");
    h.type(id, " more");
    const size_t listings = h.storage->count(StorageOp::ListDir);
    const size_t reads = h.storage->count(StorageOp::Load);

    run_command(h.app, CommandKind::Save, 0);
    h.services.run_tasks();  // the save; the watch reports it meanwhile
    // The watch reports in order: once it reports this, the save's reports
    // are in.
    h.file(".echo-end");
    h.settle_through(".echo-end");
    ASSERT_EQ(h.app.status, "Saved");
    EXPECT_FALSE(document_dirty(h.doc(id)));
    EXPECT_NE(std::find(h.changed.begin(), h.changed.end(), "a.md"), h.changed.end());
    EXPECT_EQ(h.storage->count(StorageOp::ListDir) - listings, 0u);  // no scan, no listing
    EXPECT_EQ(h.storage->count(StorageOp::Load) - reads, 0u);        // no read-back

    // Another program writes the file right after, keeping its size.
    ASSERT_EQ(std::system(("printf 'TEXT MORE' > '" + h.dir.at("a.md") + "'").c_str()), 0);
    EXPECT_TRUE(h.settle_until([&] { return h.doc(id).buffer.text.to_string() == "TEXT MORE"; }));
    EXPECT_FALSE(document_dirty(h.doc(id)));
}

TEST(WatchOverflow, TreeNotesAndOpenNoteCatchUpWithWhatTheWatchLost) {
    CountedWorkspace h;
    h.file("a.md", "old");
    h.file("sub/c.md");
    h.open();
    list_folder_async(h.app.workspace, h.app.services, "sub");
    h.app.workspace.expanded_folders.insert("sub");
    h.settle();
    const DocumentId id = h.open_file("a.md");
    ASSERT_EQ(h.tree(), (std::vector<std::string>{"sub", "sub/c.md", "a.md"}));

    // The watcher's thread waits in a report while the system's queue
    // overflows; the changes after that are lost.
    h.storage->hold_reports();
    h.file("sub/.poke");
    ASSERT_TRUE(h.storage->wait_until_report_held());
    const bool flooded = overflow_watch_queue(h.dir.at("sub"));
    h.file("a.md", "new outside");
    h.file("b.md");
    std::filesystem::remove(h.dir.at("sub/c.md"));
    h.storage->release_reports();
    ASSERT_TRUE(flooded);

    const std::vector<std::string> tree{"sub", "a.md", "b.md"};
    EXPECT_TRUE(h.settle_until([&] { return h.tree() == tree; }));
    EXPECT_TRUE(h.settle_until([&] {
        return *h.app.workspace.workspace_files == std::vector<std::string>{"a.md", "b.md"};
    }));
    EXPECT_TRUE(h.settle_until([&] { return h.doc(id).buffer.text.to_string() == "new outside"; }));
    EXPECT_EQ(h.app.status, "");  // nothing to say about it
}

}  // namespace
}  // namespace tsry
