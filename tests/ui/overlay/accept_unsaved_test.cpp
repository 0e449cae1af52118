// label: overlay_actions
// The three unsaved-changes dialogs: each answer with one and two dirty
// documents and with a failing save; the pending step belongs to its
// dialog; "Save all" names untitled notes one dialog at a time.
#include "accept_fixture.h"
#include "support/entry.h"
#include "support/errno_error.h"
#include "support/temp_folder.h"
#include "ui/app/timers.h"
#include "ui/commands/commands.h"
#include "ui/workspace/workspace.h"

namespace tsry::accept_test {
namespace {

// A workspace on disk (through a storage double, so saves can fail) with
// a.md and b.md open, and another folder to switch to.
struct Unsaved : IoHarness {
    TempFolder dir;
    std::string root = dir.at("ws");
    std::string other = dir.at("other");
    std::shared_ptr<StorageDouble> storage;
    DocumentId a{}, b{};

    Unsaved() {
        dir.make_folder("ws");
        dir.make_folder("other");
        dir.write("ws/a.md", "a");
        dir.write("ws/b.md", "b");
        storage = std::make_shared<StorageDouble>(std::make_shared<FolderStorage>(root));
        use_workspace(root, storage);
        a = open("a.md");
        b = open("b.md");
    }
    DocumentId open(const std::string& path) {
        EXPECT_TRUE(open_document(app.tabs, app.workspace, app.services, enter(app).fx(), path, 0));
        const DocumentId id = *active_document_id(app.tabs);
        EXPECT_TRUE(settle_until([&] { return !is_loading(doc(id)); }));
        return id;
    }
    std::string disk(const std::string& name) { return dir.read("ws/" + name); }
    bool open_doc(DocumentId id) const { return app.tabs.documents.count(id) > 0; }
    bool overlay_is(const OverlayKind& k) const {
        return app.modal.overlay && overlay_kind_eq(app.modal.overlay->kind, k);
    }
};

enum class Dialog { Close, Exit, Switch };
enum class Answer { Save, DontSave, Cancel };

void open_dialog(Unsaved& u, Dialog dialog) {
    switch (dialog) {
        case Dialog::Close:
            close_document(u.app.tabs, u.app.modal, u.app.services, enter(u.app).fx(), u.a,
                           CloseMode::Ask);
            break;
        case Dialog::Exit:
            run_command(u.app, CommandKind::Quit, 0);
            break;
        case Dialog::Switch:
            switch_workspace(enter(u.app).shell(), u.other);
            break;
    }
}

OverlayKind kind_of(const Unsaved& u, Dialog dialog) {
    switch (dialog) {
        case Dialog::Close:
            return ov::UnsavedClose{u.a};
        case Dialog::Exit:
            return ov::UnsavedExit{};
        case Dialog::Switch:
            return ov::UnsavedSwitch{u.other};
    }
    return ov::UnsavedExit{};
}

void answer(Unsaved& u, Answer a) {
    switch (a) {
        case Answer::Save:
            dialog_button(enter(u.app).shell(), DialogAction::Save);
            break;
        case Answer::DontSave:
            dialog_button(enter(u.app).shell(), DialogAction::Discard);
            break;
        case Answer::Cancel:
            dialog_button(enter(u.app).shell(), DialogAction::Escape);
            break;
    }
}

TEST(UnsavedDialogs, EveryAnswerWithOneAndTwoDirtyDocumentsAndAFailingSave) {
    struct Case {
        Dialog dialog;
        Answer answer;
        bool both_dirty;
        bool save_fails;  // a.md cannot be written
    };
    std::vector<Case> cases;
    for (Dialog d : {Dialog::Close, Dialog::Exit, Dialog::Switch})
        for (bool both : {false, true}) {
            for (Answer a : {Answer::Save, Answer::DontSave, Answer::Cancel})
                cases.push_back({d, a, both, false});
            cases.push_back({d, Answer::Save, both, true});
        }

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << int(c.dialog) << " answer " << int(c.answer)
                                        << (c.both_dirty ? " two dirty" : "")
                                        << (c.save_fails ? " failing save" : ""));
        Unsaved u;
        u.type(u.a, "1");
        if (c.both_dirty) u.type(u.b, "2");
        if (c.save_fails)
            u.storage->fail_at(StorageOp::SaveIfUnchanged, "a.md", errno_error(EACCES));
        open_dialog(u, c.dialog);
        ASSERT_TRUE(u.overlay_is(kind_of(u, c.dialog)));
        answer(u, c.answer);
        u.settle();

        const bool saves = c.answer == Answer::Save;
        const bool step_runs = c.answer == Answer::DontSave || (saves && !c.save_fails);
        // The other document is saved only by "Save all".
        const bool b_saved = saves && c.both_dirty && c.dialog != Dialog::Close;
        EXPECT_FALSE(u.app.modal.after_save);
        EXPECT_EQ(u.disk("a.md"), saves && !c.save_fails ? "a1" : "a");
        EXPECT_EQ(u.disk("b.md"), b_saved ? "b2" : "b");
        if (c.save_fails) {
            // (With two documents the other's "Saved" may come last.)
            if (!c.both_dirty || c.dialog == Dialog::Close) {
                EXPECT_EQ(u.app.status, "Save failed: Permission denied (os error 13)");
            }
            EXPECT_TRUE(u.overlay_is(kind_of(u, c.dialog))) << "the dialog stays open";
            EXPECT_TRUE(document_dirty(u.doc(u.a)));
        } else {
            EXPECT_FALSE(u.app.modal.overlay);
        }

        switch (c.dialog) {
            case Dialog::Close:
                EXPECT_EQ(u.open_doc(u.a), !step_runs);
                EXPECT_TRUE(u.open_doc(u.b));
                EXPECT_EQ(document_dirty(u.doc(u.b)), c.both_dirty);
                break;
            case Dialog::Exit:
                // Ending the program is the session writer's; the documents stay.
                EXPECT_TRUE(u.open_doc(u.a) && u.open_doc(u.b));
                break;
            case Dialog::Switch:
                EXPECT_EQ(u.app.workspace.workspace_root, step_runs ? u.other : u.root);
                EXPECT_EQ(u.open_doc(u.a) || u.open_doc(u.b), !step_runs);
                if (step_runs) {
                    EXPECT_EQ(u.app.tabs.documents.size(), 1u);
                }
                break;
        }
    }
}

// A "Save" given first is overruled by "Don't save": nothing may run the
// step again when those saves, or later ones, finish.
TEST(UnsavedDialogs, DontSaveAfterSaveLeavesNothingPending) {
    for (Dialog dialog : {Dialog::Close, Dialog::Exit, Dialog::Switch}) {
        SCOPED_TRACE(int(dialog));
        Unsaved u;
        u.type(u.a, "1");
        open_dialog(u, dialog);
        dialog_button(enter(u.app).shell(), DialogAction::Save);  // a's save is held
        ASSERT_TRUE(u.app.modal.after_save);
        dialog_button(enter(u.app).shell(), DialogAction::Discard);
        EXPECT_FALSE(u.app.modal.after_save);
    }
}

TEST(UnsavedDialogs, AStepAnsweredOtherwiseDoesNotCloseALaterOverlay) {
    Unsaved u;
    u.type(u.a, "1");
    u.type(u.b, "2");
    close_document(u.app.tabs, u.app.modal, u.app.services, enter(u.app).fx(), u.a, CloseMode::Ask);
    dialog_button(enter(u.app).shell(), DialogAction::Save);     // a's save is held
    dialog_button(enter(u.app).shell(), DialogAction::Discard);  // a closes unsaved
    EXPECT_FALSE(u.open_doc(u.a));
    open_overlay(enter(u.app).shell(), ov::CommandPalette{});
    save_document(u.app.tabs, u.app.modal, u.app.services, enter(u.app).fx(), u.b, SaveMode::Save);
    u.settle();  // both saves finish
    EXPECT_EQ(u.disk("b.md"), "b2");
    EXPECT_TRUE(u.overlay_is(ov::CommandPalette{}));
}

TEST(UnsavedDialogs, ASwitchAnsweredOtherwiseDoesNotHappenOnALaterSave) {
    Unsaved u;
    u.type(u.a, "1");
    switch_workspace(enter(u.app).shell(), u.other);
    dialog_button(enter(u.app).shell(), DialogAction::Save);
    dialog_button(enter(u.app).shell(), DialogAction::Discard);  // switched, a's save still held
    ASSERT_EQ(u.app.workspace.workspace_root, u.other);
    const DocumentId note = active_document_id(u.app.tabs).value();
    u.type(note, "new note");
    u.services.dialog_answers.push_back(std::optional<std::string>(u.dir.at("other/n.md")));
    save_document(u.app.tabs, u.app.modal, u.app.services, enter(u.app).fx(), note, SaveMode::Save);
    u.settle();
    EXPECT_EQ(u.dir.read("other/n.md"), "new note");
    EXPECT_TRUE(u.open_doc(note)) << "a second switch reset the documents";
}

TEST(UnsavedDialogs, AStepWhoseDialogWasReplacedIsAbandoned) {
    Unsaved u;
    u.type(u.a, "1");
    run_command(u.app, CommandKind::Quit, 0);
    dialog_button(enter(u.app).shell(), DialogAction::Save);
    open_overlay(enter(u.app).shell(), ov::CommandPalette{});
    u.settle();
    EXPECT_EQ(u.disk("a.md"), "a1");
    EXPECT_FALSE(u.app.modal.after_save);
    EXPECT_TRUE(u.overlay_is(ov::CommandPalette{}));
}

TEST(UnsavedDialogs, ASaveAlreadyRunningIsFollowedByOneOfTheNewText) {
    Unsaved u;
    u.type(u.a, "1");
    save_document(u.app.tabs, u.app.modal, u.app.services, enter(u.app).fx(), u.a,
                  SaveMode::Save);  // an autosave, say, writes "a1"
    u.type(u.a, "2");
    close_document(u.app.tabs, u.app.modal, u.app.services, enter(u.app).fx(), u.a, CloseMode::Ask);
    dialog_button(enter(u.app).shell(), DialogAction::Save);  // ignored while the first runs
    u.settle();
    EXPECT_EQ(u.disk("a.md"), "a12");
    EXPECT_FALSE(u.open_doc(u.a));
}

// Typing, then Alt+F4 within the autosave delay and "Exit without saving":
// the timer pass that runs while session.toml is written must not save the
// edit. When that write fails the program stays open with the note as the
// user left it, unsaved, until it is edited again.
TEST(UnsavedDialogs, ExitWithoutSavingWritesNothingAlsoWhenTheExitFails) {
    using std::chrono::milliseconds;
    for (bool exit_fails : {false, true}) {
        SCOPED_TRACE(exit_fails ? "session write fails" : "session written");
        Unsaved u;
        auto config = std::make_shared<StorageDouble>();
        u.app.config.storage = config;
        if (exit_fails) config->fail(StorageOp::WriteAtomically, errno_error(EROFS));
        u.type(u.a, "1");
        open_dialog(u, Dialog::Exit);
        answer(u, Answer::DontSave);
        ASSERT_TRUE(u.app.session_writes.exit_after_session) << "the exit write has begun";
        u.loop.clock().advance(milliseconds(800));
        tick(u.app, u.loop);  // the session write still runs
        u.settle();
        EXPECT_EQ(u.disk("a.md"), "a");
        EXPECT_EQ(u.loop.exited(), !exit_fails);
        if (!exit_fails) continue;

        EXPECT_EQ(u.app.status.rfind("Cannot save session: ", 0), 0u) << u.app.status;
        EXPECT_TRUE(document_dirty(u.doc(u.a)));
        u.loop.clock().advance(milliseconds(800));
        tick(u.app, u.loop);
        u.settle();
        EXPECT_EQ(u.disk("a.md"), "a") << "saved although the user said not to";

        // The next edit is the user's again: autosave takes it, with the rest.
        u.type(u.a, "2");
        u.loop.clock().advance(milliseconds(700));
        tick(u.app, u.loop);
        u.settle();
        EXPECT_EQ(u.disk("a.md"), "a12");
    }
}

// Untitled notes of "Save all & exit" get their save dialogs one after the
// other, in id order, each with its tab shown.
struct Untitled : Unsaved {
    DocumentId n1{}, n2{};
    Untitled() {
        n1 = new_document(app.tabs, enter(app).fx(), app.tabs.active_pane);
        type(n1, "first");
        n2 = new_document(app.tabs, enter(app).fx(), app.tabs.active_pane);
        type(n2, "second");
        type(a, "1");
        open_document(app.tabs, app.workspace, app.services, enter(app).fx(), "a.md",
                      0);  // a's tab is the one shown
    }
};

TEST(SaveAll, UntitledNotesAskOneAtATimeWithTheirTabShown) {
    for (Dialog dialog : {Dialog::Exit, Dialog::Switch}) {
        SCOPED_TRACE(int(dialog));
        Untitled u;
        u.services.dialog_answers.push_back(std::optional<std::string>(u.dir.at("ws/one.md")));
        u.services.dialog_answers.push_back(std::optional<std::string>(u.dir.at("ws/two.md")));
        open_dialog(u, dialog);
        dialog_button(enter(u.app).shell(), DialogAction::Save);
        EXPECT_EQ(u.app.modal.file_dialogs, 1u);
        EXPECT_EQ(active_document_id(u.app.tabs), u.n1);

        // a's save and n1's dialog; the dialog's answer opens n2's.
        u.services.run_tasks();
        u.deliver_messages();
        EXPECT_EQ(u.app.modal.file_dialogs, 1u);
        EXPECT_EQ(active_document_id(u.app.tabs), u.n2);
        EXPECT_TRUE(u.app.modal.after_save);

        u.settle();
        EXPECT_EQ(u.app.modal.file_dialogs, 0u);
        EXPECT_EQ(u.disk("one.md"), "first");
        EXPECT_EQ(u.disk("two.md"), "second");
        EXPECT_EQ(u.disk("a.md"), "a1");
        EXPECT_FALSE(u.app.modal.after_save);
        EXPECT_FALSE(u.app.modal.overlay);
    }
}

TEST(SaveAll, CancellingOneSaveDialogAsksNoMoreAndKeepsTheDialog) {
    Untitled u;
    run_command(u.app, CommandKind::Quit, 0);
    dialog_button(enter(u.app).shell(), DialogAction::Save);  // no answer queued: cancelled
    u.settle();
    EXPECT_EQ(u.app.modal.file_dialogs, 0u);
    EXPECT_FALSE(u.app.modal.after_save);
    EXPECT_TRUE(u.overlay_is(ov::UnsavedExit{}));
    EXPECT_TRUE(is_untitled(u.doc(u.n1)) && is_untitled(u.doc(u.n2)));
    // The named document was saved all the same.
    EXPECT_EQ(u.disk("a.md"), "a1");
}

}  // namespace
}  // namespace tsry::accept_test
