// label: app
// The timer pass: which documents autosave, when the loop wakes next, and
// the session deadline.
#include "ui/app/timers.h"

#include <gtest/gtest.h>

#include "core/storage/folder_storage.h"
#include "support/temp_folder.h"
#include "ui/input/input_fixture.h"
#include "ui/overlay/overlay_state.h"

namespace tsry::input_test {
namespace {

using std::chrono::milliseconds;

// Fixture for the timer pass; its helper makes a document that would autosave except for the time
// of its last edit, so each test varies only that time or one other field.
class TimersTest : public InputTest {
  public:
    // The tests read this clock more than once and compare the results, so they rely on it staying
    // put between calls until a test advances it.
    Instant now() { return h.loop.clock().now(); }
    // A named, dirty document edited at `edited`.
    Document& edited_doc(DocumentId id, Instant edited) {
        // The document is created only if the id is absent, so a second call for the same id
        // reuses it and overwrites its fields.
        if (!h.app.tabs.documents.count(id)) h.app.tabs.documents.emplace(id, init_document(id));
        Document& d = doc(id);
        d.path = "note" + std::to_string(static_cast<uint64_t>(id)) + ".md";
        // A document counts as dirty when content_id differs from saved_content_id; the "clean"
        // case below makes them equal again.
        d.buffer.content_id = 7;  // differs from the saved content id
        d.last_edit = edited;
        return d;
    }
};

// Document 1, edited 700 ms ago, is due at exactly the 700 ms mark. Document 3, edited 200 ms ago,
// falls due in 700 − 200 = 500 ms, which sets the wake.
TEST_F(TimersTest, ADocumentIsDue700MillisecondsAfterItsLastEdit) {
    edited_doc(DocumentId{1}, now() - milliseconds(700));
    edited_doc(DocumentId{3}, now() - milliseconds(200));
    TimerPlan plan = plan_timers(app(), now());
    EXPECT_EQ(plan.autosave, (std::vector<DocumentId>{DocumentId{1}}));
    EXPECT_EQ(plan.wake, now() + milliseconds(500));
}

// Document 5 is added first, yet the list comes out 3 then 5, sorted by id. A session deadline
// equal to now is already due.
TEST_F(TimersTest, DueDocumentsInIdOrderAlongWithTheSession) {
    edited_doc(DocumentId{5}, now() - milliseconds(800));
    edited_doc(DocumentId{3}, now() - milliseconds(900));
    app().timers.session_deadline = now();
    TimerPlan plan = plan_timers(app(), now());
    EXPECT_EQ(plan.autosave, (std::vector<DocumentId>{DocumentId{3}, DocumentId{5}}));
    EXPECT_TRUE(plan.session_due);
}

// Each case spoils an otherwise due document. It is tried 5000 ms after the edit, long overdue,
// and 100 ms after, not yet due. An empty list together with no wake shows the document neither
// saves nor schedules a wake-up.
TEST_F(TimersTest, DocumentsThatAreNeverAutosaved) {
    struct Case {
        const char* name;
        std::function<void(Document&)> make;
    };
    const Case cases[] = {
        {"untitled", [](Document& d) { d.path.reset(); }},
        {"loading", [](Document& d) { d.file_state = FileState::Loading; }},
        {"load failed", [](Document& d) { d.file_state = FileState::LoadFailed; }},
        {"saving", [](Document& d) { d.file_state = FileState::Saving; }},
        {"disk version held", [](Document& d) { d.disk_version = Rope::from_text("x"); }},
        {"clean", [](Document& d) { d.buffer.content_id = d.buffer.saved_content_id; }},
        {"never edited", [](Document& d) { d.last_edit.reset(); }},
    };
    for (const Case& c : cases) {
        for (Instant edited : {now() - milliseconds(5000), now() - milliseconds(100)}) {
            c.make(edited_doc(DocumentId{1}, edited));
            TimerPlan plan = plan_timers(app(), now());
            EXPECT_TRUE(plan.autosave.empty()) << c.name;
            EXPECT_FALSE(plan.wake) << c.name;
            // The document is rebuilt after each try so one case's change cannot leak into the
            // next.
            h.app.tabs.documents.erase(DocumentId{1});
            h.app.tabs.documents.emplace(DocumentId{1}, init_document(DocumentId{1}));
        }
    }
}

// With autosave off, neither the overdue document nor the pending one adds a wake.
TEST_F(TimersTest, AutosaveOffSavesNothingAndSetsNoWakeUp) {
    app().config.settings.autosave = false;
    edited_doc(DocumentId{1}, now() - milliseconds(5000));
    edited_doc(DocumentId{3}, now() - milliseconds(100));
    TimerPlan plan = plan_timers(app(), now());
    EXPECT_TRUE(plan.autosave.empty());
    EXPECT_FALSE(plan.wake);
}

TEST_F(TimersTest, AnOpenUnsavedChangesDialogHoldsItsDocuments) {
    // Typing, then Ctrl+W within 700 ms: an autosave would put on disk the
    // edits that "Don't save" is about to throw away.
    edited_doc(DocumentId{1}, now() - milliseconds(800));
    edited_doc(DocumentId{3}, now() - milliseconds(800));
    // A close dialog for document 1 holds only that document; document 3 still saves.
    app().modal.overlay = fresh_overlay(ov::UnsavedClose{DocumentId{1}});
    EXPECT_EQ(plan_timers(app(), now()).autosave, (std::vector<DocumentId>{DocumentId{3}}));
    // The exit and switch dialogs hold every document.
    for (OverlayKind k : {OverlayKind{ov::UnsavedExit{}}, OverlayKind{ov::UnsavedSwitch{"/x"}}}) {
        app().modal.overlay = fresh_overlay(k);
        EXPECT_TRUE(plan_timers(app(), now()).autosave.empty());
    }
    // An overlay that is not about unsaved changes holds nothing back.
    app().modal.overlay = fresh_overlay(ov::CommandPalette{});
    EXPECT_EQ(plan_timers(app(), now()).autosave,
              (std::vector<DocumentId>{DocumentId{1}, DocumentId{3}}));
}

TEST_F(TimersTest, AnExitUnderWayHoldsEveryDocument) {
    // "Exit without saving" closed the dialog; the session write runs.
    edited_doc(DocumentId{1}, now() - milliseconds(800));
    // While an exit waits on the session write, no document saves and no wake is set.
    app().session_writes.exit_after_session = true;
    TimerPlan plan = plan_timers(app(), now());
    EXPECT_TRUE(plan.autosave.empty());
    EXPECT_FALSE(plan.wake);
}

// Documents 1 and 3 get folder storage, so their saves can reach disk. Document 4, edited 100 ms
// ago, is not due; the loop's next wake is its due time, 700 − 100 = 600 ms. settle() lets the
// saves finish so the files can be checked.
TEST_F(TimersTest, TheTickStartsTheDueSaves) {
    TempFolder dir;
    for (DocumentId id : {DocumentId{1}, DocumentId{3}}) {
        Document& d = edited_doc(id, now() - milliseconds(700));
        d.root = dir.path;
        d.storage = std::make_shared<FolderStorage>(dir.path);
    }
    edited_doc(DocumentId{4}, now() - milliseconds(100));
    tick(app(), h.loop);
    EXPECT_TRUE(is_saving(doc(DocumentId{1})));
    EXPECT_TRUE(is_saving(doc(DocumentId{3})));
    EXPECT_FALSE(is_saving(doc(DocumentId{4})));
    EXPECT_EQ(h.loop.flow().wait_until, now() + milliseconds(600));
    h.settle();
    EXPECT_EQ(dir.exists("note1.md"), true);
    EXPECT_EQ(dir.exists("note3.md"), true);
}

// With hover started 100 ms ago the wake comes in 350 ms, so the tooltip is due 450 ms after hover
// start. Once 450 ms have passed no wake is set.
TEST_F(TimersTest, TooltipWakeUp) {
    app().timers.hover_start = now() - milliseconds(100);
    EXPECT_EQ(plan_timers(app(), now()).wake, now() + milliseconds(350));
    app().timers.hover_start = now() - milliseconds(450);
    EXPECT_FALSE(plan_timers(app(), now()).wake);
}

// The hover start is cleared so only the session deadline drives the wake. The first tick keeps
// the deadline and waits for it. After exactly 10 ms it fires and is cleared, leaving nothing to
// wait for.
TEST_F(TimersTest, TheSessionDeadlineFiresWhenReachedAndIsCleared) {
    app().timers.session_deadline = now() + milliseconds(10);
    h.app.timers.hover_start.reset();
    tick(app(), h.loop);
    EXPECT_EQ(h.loop.flow().wait_until, now() + milliseconds(10));
    EXPECT_TRUE(app().timers.session_deadline);
    h.loop.clock().advance(milliseconds(10));  // exactly equal to now fires
    tick(app(), h.loop);
    EXPECT_FALSE(app().timers.session_deadline);
    EXPECT_FALSE(h.loop.flow().wait_until);  // nothing pending: wait for the next event
}

// The autosave is due in 700 − 300 = 400 ms, the tooltip in 450 − 200 = 250 ms and the session in
// 900 ms; the smallest, 250 ms, becomes the wake.
TEST_F(TimersTest, TheEarliestDeadlineWins) {
    edited_doc(DocumentId{1}, now() - milliseconds(300));  // due in 400 ms
    app().timers.session_deadline = now() + milliseconds(900);
    app().timers.hover_start = now() - milliseconds(200);  // due in 250 ms
    EXPECT_EQ(plan_timers(app(), now()).wake, now() + milliseconds(250));
}

}  // namespace
}  // namespace tsry::input_test
