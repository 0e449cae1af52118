// label: overlay_actions
// The dialog, search-results and status messages on the UI thread: a file
// dialog's answer of each kind, rows that are applied or dropped (and what
// they may do to the document's selection).
#include "ui/state/dialog_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "../documents/io_harness.h"
#include "support/entry.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/search_results.h"

namespace tsry {
namespace {

// A workspace folder on disk with a.md open, another folder beside it.
struct Dialogs : IoHarness {
    // A temporary folder holding the workspace "ws"; a is filled in by the constructor.
    TempFolder dir;
    std::string root = dir.at("ws");
    DocumentId a{};

    Dialogs() {
        // Builds ws/sub with a.md ("alpha") and sub/b.md ("beta"), plus a sibling folder outside
        // the workspace.
        dir.make_folder("ws/sub");
        dir.make_folder("elsewhere");
        dir.write("ws/a.md", "alpha");
        dir.write("ws/sub/b.md", "beta");
        use_workspace(root, std::make_shared<FolderStorage>(root));
        open_document(app.tabs, app.workspace, app.services, enter(app).fx(), "a.md", 0);
        a = *active_document_id(app.tabs);
        // Waits for a.md to finish loading so every case starts from a ready document.
        settle_until([&] { return !is_loading(doc(a)); });
    }
    // The dialog's answer as its thread posts it.
    void closed(FileDialogKind kind, std::optional<std::string> path,
                DocumentId document = DocumentId{}) {
        // One dialog is counted as open so the handler has one to count down; every case later
        // expects 0.
        app.modal.file_dialogs = 1;
        msg::FileDialogClosed m;
        m.kind = kind;
        m.document = document;
        // A null path is how a cancelled dialog answers.
        m.path = std::move(path);
        user_event(app, loop, std::move(m));
    }
};

TEST(FileDialogClosed, EachKindWithAPathAndCancelled) {
    struct Case {
        const char* name;
        std::function<void(Dialogs&)> act;
        std::function<void(Dialogs&)> check;
    };
    const std::vector<Case> cases = {
        {"folder chosen: it becomes the workspace",
         [](Dialogs& d) { d.closed(FileDialogKind::ChooseFolder, d.dir.at("elsewhere")); },
         [](Dialogs& d) {
             // Choosing a folder switches the workspace root and closes a.md.
             EXPECT_EQ(d.app.workspace.workspace_root, d.dir.at("elsewhere"));
             EXPECT_FALSE(d.app.tabs.documents.count(d.a));
         }},
        {"folder chosen with unsaved edits: asks first",
         [](Dialogs& d) {
             // The typed "!" makes a.md unsaved, so the switch waits on an UnsavedSwitch dialog
             // naming the chosen folder and the root stays.
             d.type(d.a, "!");
             d.closed(FileDialogKind::ChooseFolder, d.dir.at("elsewhere"));
         },
         [](Dialogs& d) {
             ASSERT_TRUE(d.app.modal.overlay);
             EXPECT_TRUE(overlay_kind_eq(d.app.modal.overlay->kind,
                                         ov::UnsavedSwitch{d.dir.at("elsewhere")}));
             EXPECT_EQ(d.app.workspace.workspace_root, d.root);
         }},
        {"folder dialog cancelled",
         [](Dialogs& d) { d.closed(FileDialogKind::ChooseFolder, std::nullopt); },
         [](Dialogs& d) { EXPECT_EQ(d.app.workspace.workspace_root, d.root); }},
        {"file chosen in the workspace opens it",
         [](Dialogs& d) {
             // A file inside the workspace opens under its workspace-relative path "sub/b.md" and
             // becomes the active document.
             d.closed(FileDialogKind::OpenFile, d.dir.at("ws/sub/b.md"));
             d.settle_until(
                 [&d] { return d.doc_at("sub/b.md") && !is_loading(*d.doc_at("sub/b.md")); });
         },
         [](Dialogs& d) {
             Document* b = d.doc_at("sub/b.md");
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->buffer.text.to_string(), "beta");
             EXPECT_EQ(active_document_id(d.app.tabs), b->id);
         }},
        {"open dialog cancelled",
         [](Dialogs& d) { d.closed(FileDialogKind::OpenFile, std::nullopt); },
         [](Dialogs& d) { EXPECT_EQ(d.app.tabs.documents.size(), 1u); }},
        {"save as into the workspace",
         [](Dialogs& d) {
             // Save as writes the edited text "alpha+" to the new path, leaving a.md's file as it
             // was, and the document keeps the workspace's storage.
             d.type(d.a, "+");
             d.closed(FileDialogKind::SaveAs, d.dir.at("ws/sub/copy.md"), d.a);
             d.settle();
         },
         [](Dialogs& d) {
             EXPECT_EQ(d.doc(d.a).path, "sub/copy.md");
             EXPECT_EQ(d.doc(d.a).storage, d.app.workspace.workspace_storage);
             EXPECT_EQ(d.dir.read("ws/sub/copy.md"), "alpha+");
             EXPECT_EQ(d.dir.read("ws/a.md"), "alpha");
         }},
        {"save as outside the workspace keeps the workspace",
         [](Dialogs& d) {
             // Saved outside the workspace, the document takes the target's folder as its root and
             // its own storage, with "out.md" as its path.
             d.type(d.a, "+");
             d.closed(FileDialogKind::SaveAs, d.dir.at("elsewhere/out.md"), d.a);
             d.settle();
         },
         [](Dialogs& d) {
             EXPECT_EQ(d.app.workspace.workspace_root, d.root);
             EXPECT_EQ(d.doc(d.a).root, d.dir.at("elsewhere"));
             EXPECT_EQ(d.doc(d.a).path, "out.md");
             EXPECT_NE(d.doc(d.a).storage, d.app.workspace.workspace_storage);
             EXPECT_EQ(d.dir.read("elsewhere/out.md"), "alpha+");
         }},
        {"save as while the document saves is refused",
         [](Dialogs& d) {
             d.type(d.a, "+");
             // A save already under way refuses Save as with a status message; the path stays
             // "a.md" and no file is written.
             d.doc(d.a).file_state = FileState::Saving;
             d.app.modal.after_save = ov::UnsavedExit{};
             d.closed(FileDialogKind::SaveAs, d.dir.at("ws/other.md"), d.a);
         },
         [](Dialogs& d) {
             EXPECT_EQ(d.app.status,
                       "A save is in progress. Please retry Save as when it finishes.");
             EXPECT_EQ(d.doc(d.a).path, "a.md");
             EXPECT_FALSE(d.dir.exists("ws/other.md"));
         }},
        {"save as cancelled: autosave counts again",
         [](Dialogs& d) {
             d.type(d.a, "+");
             // last_edit is cleared, so its being set to now() after the cancel shows autosave
             // counting again.
             d.doc(d.a).last_edit.reset();
             d.closed(FileDialogKind::SaveAs, std::nullopt, d.a);
         },
         [](Dialogs& d) {
             EXPECT_EQ(d.doc(d.a).last_edit, now(d.app.services));
             EXPECT_EQ(d.doc(d.a).path, "a.md");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs d;
        // Every case starts with an UnsavedExit dialog and its pending after-save step.
        d.app.modal.overlay = fresh_overlay(ov::UnsavedExit{});
        d.app.modal.after_save = ov::UnsavedExit{};
        c.act(d);
        c.check(d);
        EXPECT_EQ(d.app.modal.file_dialogs, 0u);
        // A path chosen continues the pending step; none abandons it.
        if (std::string_view(c.name).find("cancelled") != std::string_view::npos) {
            EXPECT_FALSE(d.app.modal.after_save);
        }
    }
}

TEST(FileDialogClosed, ADialogThatCouldNotBeShownSaysWhy) {
    Dialogs d;
    d.app.modal.after_save = ov::UnsavedExit{};
    msg::FileDialogClosed m;
    m.kind = FileDialogKind::OpenFile;
    // A dialog that failed to show answers with an error and no path: the status names the error
    // and the pending step is dropped.
    m.error = "zenity is not installed";
    user_event(d.app, d.loop, std::move(m));
    EXPECT_EQ(d.app.status, "Cannot show the file dialog: zenity is not installed");
    EXPECT_FALSE(d.app.modal.after_save);
}

// The find bar over a.md ("alpha beta alpha"), its rows found, row 0 (the
// first "alpha") selected and shown.
struct FindBar : Dialogs {
    FindBar() {
        // The search for "alpha" settles with two rows; selecting row 0 puts the caret at 5, the
        // end of the first match.
        doc(a).buffer = new_buffer(Rope::from_text("alpha beta alpha"));
        open_overlay(enter(app).shell(), ov::FindInFile{});
        app.modal.overlay->query = "alpha";
        refresh_overlay(enter(app).shell());
        settle();
    }
    Overlay& o() { return *app.modal.overlay; }
    TextBuffer& buf() { return doc(a).buffer; }
    // One row for "beta" at characters 6 to 10, tagged with the given search generation.
    msg::SearchResults rows(uint64_t generation) {
        return msg::SearchResults{
            {OverlayEntry{"beta", "Line 1", act::SearchHit{"a.md", "", 6, 10, 0}}}, generation};
    }
};

TEST(SearchResults, DroppedRowsLeaveTheDocumentsSelectionAlone) {
    FindBar f;
    ASSERT_EQ(f.o().items.size(), 2u);
    ASSERT_EQ(f.buf().cursor, 5u);
    // The user clicks back into the text; the caret is at 3.
    f.o().has_focus = false;
    f.buf().cursor = f.buf().anchor = 3;
    // Rows from an older generation leave the list at two rows and the caret and anchor at 3.
    user_event(f.app, f.loop, f.rows(f.o().search_generation - 1));
    EXPECT_EQ(f.o().items.size(), 2u) << "stale rows are dropped";
    EXPECT_EQ(f.buf().cursor, 3u);
    EXPECT_EQ(f.buf().anchor, 3u);

    // Once the overlay is closed, rows arriving later do not touch the selection either.
    close_overlay(f.app.modal, enter(f.app).fx());
    user_event(f.app, f.loop, f.rows(0));
    EXPECT_EQ(f.buf().cursor, 3u);
}

TEST(SearchResults, RowsOfAnotherDocumentAreShownButNotPreviewedThere) {
    FindBar f;
    refresh_overlay(enter(f.app).shell());  // a search of a.md is under way
    const uint64_t generation = f.o().search_generation;
    // A new document in the active pane, its caret at 1, while the search of a.md is still
    // running.
    const DocumentId note = new_document(f.app.tabs, enter(f.app).fx(), f.app.tabs.active_pane);
    f.type(note, "alpha alpha alpha");
    f.doc(note).buffer.cursor = f.doc(note).buffer.anchor = 1;
    // The row is listed, but the note's selection is not moved to preview it.
    user_event(f.app, f.loop, f.rows(generation));
    EXPECT_EQ(f.o().items.size(), 1u);
    EXPECT_EQ(f.doc(note).buffer.cursor, 1u);
    EXPECT_EQ(f.doc(note).buffer.anchor, 1u);
}

TEST(SearchResults, AReopenedOverlayTakesOnlyItsOwnSearchsRows) {
    FindBar f;
    refresh_overlay(enter(f.app).shell());
    const uint64_t old_generation = f.o().search_generation;
    // Reopening as FindReplace starts a new generation; the old search's rows are ignored, leaving
    // the list empty and still searching until its own two rows arrive.
    open_overlay(enter(f.app).shell(), ov::FindReplace{});
    const uint64_t generation = f.o().search_generation;
    ASSERT_NE(generation, old_generation);
    user_event(f.app, f.loop, f.rows(old_generation));
    EXPECT_TRUE(f.o().items.empty());
    EXPECT_TRUE(f.o().searching);
    f.settle();
    EXPECT_EQ(f.o().items.size(), 2u);
    EXPECT_FALSE(f.o().searching);
}

TEST(StatusMessage, ReplacesTheStatusLine) {
    Dialogs d;
    d.app.status = "Saved";
    // The message's text replaces whatever the status line held.
    user_event(d.app, d.loop, msg::Status{"Exported a.html"});
    EXPECT_EQ(d.app.status, "Exported a.html");
}

}  // namespace
}  // namespace tsry
