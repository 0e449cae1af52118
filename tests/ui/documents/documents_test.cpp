// label: documents
// Documents and tabs: creating, moving and closing tabs, the closed-tab
// stack, discarding every document, and finding documents by path.
#include "ui/documents/documents.h"

#include <gtest/gtest.h>

#include "support/entry.h"
#include "support/shell_harness.h"
#include "ui/overlay/overlay_state.h"

namespace tsry {
namespace {

// Tests the document and tab model, which new_document, close_document, place_tab, reset_documents
// and the path lookups keep in app.tabs. Harness routes the Markdown worker's requests into a
// channel, so forgotten() can list the documents the worker was told to drop, that is, requests
// without text. add() creates a document with a given root and path in a pane. Pane ids and
// document ids come from one counter, next_id: the start-up state has pane 2 holding document 1,
// with next_id at 3. A closed document is freed by a task queued on services.tasks, which the
// tests count and then run.
struct Harness : ShellHarness {
    Receiver<AnalysisRequest> analysis;

    Harness() {
        // Requests to the Markdown worker land here instead.
        auto [to_worker, requests] = make_channel<AnalysisRequest>();
        // The app's sender is replaced and the receiving end kept here, so requests can be read
        // back without a worker thread running.
        app.services.markdown_requests = std::move(to_worker);
        analysis = std::move(requests);
    }

    // A document with a file in the pane (the active pane by default).
    DocumentId add(std::optional<std::string> root, std::optional<std::string> path,
                   std::optional<PaneId> pane = std::nullopt) {
        // The id comes from next_id. Root and path are set afterwards, directly on the stored
        // record.
        DocumentId id =
            new_document(app.tabs, enter(app).fx(), pane.value_or(app.tabs.active_pane));
        Document& d = app.tabs.documents.at(id);
        d.root = std::move(root);
        d.path = std::move(path);
        return id;
    }
    const SplitPane& pane(PaneId id) const {
        // A missing pane fails the test but returns a static empty pane, so callers can keep going
        // without dereferencing null.
        const SplitPane* p = find_pane(app.tabs.split_tree, id);
        EXPECT_NE(p, nullptr) << "pane " << id;
        static const SplitPane none;
        return p ? *p : none;
    }
    // Pane ids in layout order.
    std::vector<PaneId> panes() const {
        std::vector<PaneRect> rects;
        // A 1 by 1 rect is enough because only the order in which layout_splits emits pane ids is
        // used.
        layout_splits(app.tabs.split_tree, Rect{0, 0, 1, 1}, rects);
        std::vector<PaneId> ids;
        for (const PaneRect& r : rects) ids.push_back(r.pane_id);
        return ids;
    }
    // Ids the worker was told to forget, in order.
    std::vector<DocumentId> forgotten() {
        std::vector<DocumentId> ids;
        // take_all drains the channel, so each call sees only the requests made since the last
        // one.
        for (AnalysisRequest& r : analysis.take_all())
            if (!r.text) ids.push_back(r.doc_id);
        return ids;
    }
};

void make_dirty(Document& d) {
    // Inserts "edit" at the start through buffer_replace, so the buffer counts as edited.
    buffer_replace(d.buffer, 0, 0, Rope::from_text("edit"));
}

TEST(CloseDocument, TheOnlyTabMakesWayForANewUntitledOne) {
    Harness h;
    // Closing the only document: pane 2 stays and receives a new untitled document.
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{1},
                   CloseMode::Ask);
    // The old document is freed on a drop thread, not here.
    EXPECT_EQ(h.services.tasks.size(), 1u);
    EXPECT_EQ(h.forgotten(), std::vector<DocumentId>{DocumentId{1}});
    ASSERT_EQ(h.app.tabs.documents.size(), 1u);
    const DocumentId fresh = h.app.tabs.documents.begin()->first;
    // next_id was 3, so the replacement gets id 3 and the counter moves to 4. The untitled note
    // that was closed leaves nothing on the closed-tab stack.
    EXPECT_EQ(fresh, DocumentId{3});
    EXPECT_TRUE(is_untitled(h.doc(fresh)));
    EXPECT_TRUE(h.doc(fresh).buffer.text.empty());
    EXPECT_EQ(h.panes(), std::vector<PaneId>{PaneId{2}});
    EXPECT_EQ(h.pane(PaneId{2}).tabs, std::vector<DocumentId>{fresh});
    EXPECT_EQ(h.app.tabs.active_pane, PaneId{2});
    EXPECT_EQ(active_document_id(h.app.tabs), fresh);
    EXPECT_EQ(h.app.tabs.next_id, 4u);
    EXPECT_TRUE(h.app.tabs.closed_tabs.empty());
    // Runs the queued drop task so the old document is freed before the harness goes.
    h.services.run_tasks();
}

TEST(CloseDocument, TabsWithAFileGoOntoTheClosedTabStack) {
    const std::string workspace = "/home/u/notes";
    struct Case {
        const char* name;
        std::optional<std::string> root;
        std::optional<std::string> path;
        bool stacked;
    };
    // Only a document with a path is stacked. Its root, or the lack of one, is stored as it was.
    const Case cases[] = {
        {"workspace file keeps the workspace folder", workspace, "a/b.md", true},
        {"file of another folder keeps its folder", "/elsewhere", "c.md", true},
        {"file without a folder stays without one", std::nullopt, "d.md", true},
        {"untitled note leaves nothing", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        Harness h;
        h.app.workspace.workspace_root = workspace;
        DocumentId id = h.add(c.root, c.path);
        Document& d = h.doc(id);
        // "line one\n" is 9 characters, so cursor 12 lies inside "line two" and layout_start 9 is
        // that line's start. These are stored as cursor and top.
        d.buffer = new_buffer(Rope::from_text("line one\nline two\n"));
        d.buffer.cursor = 12;
        d.buffer.anchor = 12;
        d.view.layout_start = 9;
        close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), id,
                       CloseMode::Ask);
        EXPECT_FALSE(h.app.tabs.documents.count(id)) << c.name;
        if (!c.stacked) {
            EXPECT_TRUE(h.app.tabs.closed_tabs.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(h.app.tabs.closed_tabs.size(), 1u) << c.name;
        const SessionTab& tab = h.app.tabs.closed_tabs.back();
        EXPECT_EQ(tab.path, *c.path) << c.name;
        EXPECT_EQ(tab.root.has_value(), c.root.has_value()) << c.name;
        if (c.root && tab.root) {
            EXPECT_EQ(*tab.root, *c.root) << c.name;
        }
        EXPECT_EQ(tab.cursor, 12u) << c.name;
        EXPECT_EQ(tab.top, 9u) << c.name;
    }
}

// A tab closed before a workspace switch names its own folder, so
// reopening it afterwards cannot resolve it against the new workspace.
TEST(CloseDocument, ClosedTabKeepsItsFolderAcrossAWorkspaceSwitch) {
    Harness h;
    h.app.workspace.workspace_root = "/home/u/work";
    DocumentId id = h.add("/home/u/work", "todo.md");
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), id, CloseMode::Ask);
    // reset_documents drops every document but keeps closed_tabs. The root switch after it shows
    // that the stacked root stays the old folder.
    reset_documents(h.app.tabs, h.app.services, enter(h.app).fx());
    h.app.workspace.workspace_root = "/home/u/private";
    ASSERT_EQ(h.app.tabs.closed_tabs.size(), 1u);
    ASSERT_TRUE(h.app.tabs.closed_tabs[0].root.has_value());
    EXPECT_EQ(*h.app.tabs.closed_tabs[0].root, "/home/u/work");
    EXPECT_EQ(h.app.tabs.closed_tabs[0].path, "todo.md");
}

TEST(CloseDocument, DirtyDocumentAsksFirst) {
    Harness h;
    DocumentId id = h.add("/w", "a.md");
    make_dirty(h.doc(id));
    // A palette overlay is already open. The unsaved-close prompt replaces it with an empty query,
    // items and message.
    h.app.modal.overlay = fresh_overlay(ov::CommandPalette{}, "old");
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), id, CloseMode::Ask);
    EXPECT_TRUE(h.app.tabs.documents.count(id));
    EXPECT_EQ(active_document_id(h.app.tabs), id);
    ASSERT_TRUE(h.app.modal.overlay);
    const Overlay& o = *h.app.modal.overlay;
    EXPECT_TRUE(overlay_kind_eq(o.kind, ov::UnsavedClose{id}));
    EXPECT_TRUE(o.query.empty());
    EXPECT_TRUE(o.items.empty());
    EXPECT_TRUE(o.message.empty());
    EXPECT_FALSE(o.select_all);
    EXPECT_TRUE(h.app.tabs.closed_tabs.empty());
    // Nothing is forgotten because the document was not closed.
    EXPECT_TRUE(h.forgotten().empty());

    // "Don't save" closes it with force.
    close_overlay(h.app.modal, enter(h.app).fx());
    // Discard closes the dirty document without asking. It was the last and active tab, so the one
    // before it, start-up document 1, becomes active.
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), id,
                   CloseMode::Discard);
    EXPECT_FALSE(h.app.tabs.documents.count(id));
    EXPECT_EQ(h.app.tabs.closed_tabs.size(), 1u);
    EXPECT_EQ(active_document_id(h.app.tabs), DocumentId{1});
}

TEST(CloseDocument, UnknownIdChangesNothing) {
    Harness h;
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{99},
                   CloseMode::Ask);
    EXPECT_EQ(h.app.tabs.documents.size(), 1u);
    EXPECT_EQ(h.panes(), std::vector<PaneId>{PaneId{2}});
    EXPECT_EQ(h.app.tabs.next_id, 3u);
    EXPECT_TRUE(h.services.tasks.empty());
}

TEST(CloseDocument, LastTabOfAPaneWithASiblingRemovesThePane) {
    // Runs once with the pane being closed active, and once with pane 5 active.
    for (bool closed_pane_active : {true, false}) {
        Harness h;
        // From next_id 3 this makes pane 3 and document 4. The next call makes pane 5 and document
        // 6, and the new pane becomes active.
        place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Right,
                  NewUntitledTab{});  // pane 3 with document 4
        ASSERT_EQ(h.panes(), (std::vector<PaneId>{PaneId{2}, PaneId{3}}));
        place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Below,
                  NewUntitledTab{});  // pane 5 below 3, document 6
        ASSERT_EQ(h.panes(), (std::vector<PaneId>{PaneId{2}, PaneId{3}, PaneId{5}}));
        if (closed_pane_active) h.app.tabs.active_pane = PaneId{3};
        // Document 4 is pane 3's only tab, so the pane is removed and its split collapses, leaving
        // panes 2 and 5.
        close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{4},
                       CloseMode::Ask);
        EXPECT_EQ(h.panes(), (std::vector<PaneId>{PaneId{2}, PaneId{5}})) << closed_pane_active;
        // The focus moves to the first pane only when its own pane went.
        EXPECT_EQ(h.app.tabs.active_pane, closed_pane_active ? PaneId{2} : PaneId{5})
            << closed_pane_active;
    }
}

TEST(CloseDocument, ActivePaneGoneMovesFocusToTheFirstPane) {
    Harness h;
    // Pane 3 with document 4 goes left of pane 2. Pane 5 with document 6 then goes below it and
    // becomes active.
    place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Left,
              NewUntitledTab{});  // pane 3 left of pane 2
    ASSERT_EQ(h.panes(), (std::vector<PaneId>{PaneId{3}, PaneId{2}}));
    place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Below,
              NewUntitledTab{});  // pane 5 below 3
    ASSERT_EQ(h.panes(), (std::vector<PaneId>{PaneId{3}, PaneId{5}, PaneId{2}}));
    ASSERT_EQ(h.app.tabs.active_pane, PaneId{5});
    // Closing document 6 removes the active pane 5. Focus goes to the first pane in layout order,
    // pane 3, whose only tab is document 4.
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{6},
                   CloseMode::Ask);
    EXPECT_EQ(h.panes(), (std::vector<PaneId>{PaneId{3}, PaneId{2}}));
    EXPECT_EQ(h.app.tabs.active_pane, PaneId{3});
    EXPECT_EQ(active_document_id(h.app.tabs), DocumentId{4});
}

TEST(CloseDocument, TheActiveTabStaysActiveWhenAnotherCloses) {
    // Tabs a b c d with c active.
    struct Case {
        const char* name;
        size_t closed;  // index of the closed tab
        size_t active;  // index of the tab active afterwards, among the original ones
    };
    const Case cases[] = {
        {"left of the active tab", 0, 2},
        {"right of the active tab", 3, 2},
        {"the active tab: the next one", 2, 3},
    };
    for (const Case& c : cases) {
        Harness h;
        std::vector<DocumentId> tabs;
        for (const char* name : {"a.md", "b.md", "c.md", "d.md"}) tabs.push_back(h.add("/w", name));
        // The start-up tab is removed so that pane 2 holds exactly a, b, c, d in the order they
        // were added.
        close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{1},
                       CloseMode::Discard);  // the start-up tab
        SplitPane* pane = find_pane(h.app.tabs.split_tree, PaneId{2});
        ASSERT_EQ(pane->tabs, tabs);
        // Sets index 2, tab c, as active directly on the pane.
        pane->active = 2;
        close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), tabs[c.closed],
                       CloseMode::Ask);
        EXPECT_EQ(active_document_id(h.app.tabs), tabs[c.active]) << c.name;
    }

    // Closing the active last tab activates the one before it.
    Harness h;
    DocumentId a = h.add("/w", "a.md");
    DocumentId b = h.add("/w", "b.md");
    ASSERT_EQ(active_document_id(h.app.tabs), b);
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), b, CloseMode::Ask);
    EXPECT_EQ(active_document_id(h.app.tabs), a);
}

TEST(PlaceTab, SplitWithANewUntitledTab) {
    struct Case {
        NewPaneSide side;
        bool down;
        bool before;
    };
    // down says whether the split stacks the panes vertically. before says whether the new pane
    // comes first in layout order.
    for (Case c : {Case{NewPaneSide::Right, false, false}, Case{NewPaneSide::Below, true, false},
                   Case{NewPaneSide::Left, false, true}, Case{NewPaneSide::Above, true, true}}) {
        Harness h;
        place_tab(h.app.tabs, enter(h.app).fx(), c.side, NewUntitledTab{});
        // Pane id first, then the document id, from the one counter.
        EXPECT_EQ(h.app.tabs.next_id, 5u);
        EXPECT_EQ(h.app.tabs.active_pane, PaneId{3});
        EXPECT_EQ(h.pane(PaneId{3}).tabs, std::vector<DocumentId>{DocumentId{4}});
        EXPECT_TRUE(h.app.tabs.documents.count(DocumentId{4}));
        const auto* split = std::get_if<SplitPair>(&h.app.tabs.split_tree.node);
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(split->down, c.down);
        EXPECT_EQ(h.panes(), c.before ? (std::vector<PaneId>{PaneId{3}, PaneId{2}})
                                      : (std::vector<PaneId>{PaneId{2}, PaneId{3}}));
    }
}

TEST(PlaceTab, DraggedTabLeavesItsPaneWhichCollapsesWhenEmpty) {
    Harness h;
    place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Right,
              NewUntitledTab{});  // pane 3 [4] right of pane 2 [1]
    // Drag document 4 out of pane 3 onto the bottom edge of pane 2.
    h.app.tabs.active_pane = PaneId{2};
    // ExistingTab names the document and the pane it leaves. Pane 3 empties and collapses, the new
    // pane takes id 5 from the counter, and the remaining split is top and bottom.
    place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Below,
              ExistingTab{DocumentId{4}, PaneId{3}});
    EXPECT_EQ(h.panes(), (std::vector<PaneId>{PaneId{2}, PaneId{5}}));
    EXPECT_EQ(h.pane(PaneId{5}).tabs, std::vector<DocumentId>{DocumentId{4}});
    EXPECT_EQ(h.pane(PaneId{2}).tabs, std::vector<DocumentId>{DocumentId{1}});
    EXPECT_EQ(h.app.tabs.active_pane, PaneId{5});
    // Moving a tab creates no document: documents 1 and 4 remain.
    EXPECT_EQ(h.app.tabs.documents.size(), 2u);
    const auto* split = std::get_if<SplitPair>(&h.app.tabs.split_tree.node);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->down);
}

TEST(PlaceTab, DraggedTabFromAPaneThatKeepsTabs) {
    // Tabs a b c d in pane 2, c active; a is dragged to the right edge.
    Harness h;
    // Discarding the only tab replaces it with a new untitled document, which serves as tab a
    // here.
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), DocumentId{1},
                   CloseMode::Discard);
    const DocumentId start = h.app.tabs.documents.begin()->first;
    std::vector<DocumentId> tabs{start};
    for (const char* name : {"b.md", "c.md", "d.md"}) tabs.push_back(h.add("/w", name));
    // Index 2 is c. Once a leaves index 0, c sits at index 1, and the pane's active index must
    // follow it.
    find_pane(h.app.tabs.split_tree, PaneId{2})->active = 2;
    place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Right, ExistingTab{tabs[0], PaneId{2}});
    const PaneId moved_to = h.app.tabs.active_pane;
    EXPECT_EQ(h.pane(moved_to).tabs, std::vector<DocumentId>{tabs[0]});
    EXPECT_EQ(h.pane(PaneId{2}).tabs, (std::vector<DocumentId>{tabs[1], tabs[2], tabs[3]}));
    // The pane it left still shows c.
    EXPECT_EQ(h.pane(PaneId{2}).tabs[h.pane(PaneId{2}).active], tabs[2]);
}

TEST(PlaceTab, TabOfNoDocumentChangesNothing) {
    Harness h;
    // Document 77 does not exist: no pane is made and next_id stays at 3, so no id is used up.
    place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Right,
              ExistingTab{DocumentId{77}, PaneId{2}});
    EXPECT_EQ(h.panes(), std::vector<PaneId>{PaneId{2}});
    EXPECT_EQ(h.app.tabs.next_id, 3u);
}

TEST(ResetDocuments, KeepsTheStackAndCountsIdsUp) {
    Harness h;
    DocumentId a = h.add("/w", "a.md");
    // Closes a onto the stack, splits, and adds b. The forgotten() and run_tasks calls then drain
    // everything earlier, so later checks see only what reset_documents does.
    close_document(h.app.tabs, h.app.modal, h.app.services, enter(h.app).fx(), a, CloseMode::Ask);
    place_tab(h.app.tabs, enter(h.app).fx(), NewPaneSide::Right, NewUntitledTab{});
    h.add("/w", "b.md");
    h.forgotten();
    h.services.run_tasks();
    const std::vector<DocumentId> before = [&] {
        std::vector<DocumentId> ids;
        for (const auto& [id, d] : h.app.tabs.documents) ids.push_back(id);
        return ids;
    }();
    // highest is the largest id handed out so far. The fresh document and pane must both be above
    // it, so no id is reused after a reset.
    const uint64_t highest = h.app.tabs.next_id - 1;

    DocumentId fresh = reset_documents(h.app.tabs, h.app.services, enter(h.app).fx());
    EXPECT_GT(fresh, DocumentId{highest});
    EXPECT_EQ(h.app.tabs.documents.size(), 1u);
    EXPECT_TRUE(is_untitled(h.doc(fresh)));
    ASSERT_EQ(h.panes().size(), 1u);
    EXPECT_EQ(h.app.tabs.active_pane, h.panes()[0]);
    EXPECT_GT(h.app.tabs.active_pane, PaneId{highest});
    EXPECT_EQ(h.pane(h.app.tabs.active_pane).tabs, std::vector<DocumentId>{fresh});
    EXPECT_EQ(active_document_id(h.app.tabs), fresh);
    ASSERT_EQ(h.app.tabs.closed_tabs.size(), 1u);
    EXPECT_EQ(h.app.tabs.closed_tabs[0].path, "a.md");
    // Every document present before the reset is forgotten, in the map's order.
    EXPECT_EQ(h.forgotten(), before);
    // The whole old map goes to one drop thread.
    EXPECT_EQ(h.services.tasks.size(), 1u);
}

TEST(DocumentsByPath, RootAndWholeComponents) {
    Harness h;
    const std::string ws = "/home/u/notes";
    // Six documents: the match, a folder sharing the prefix "proj", two at the same path while
    // loading or saving, one under another root and one without a root. The saving one has a
    // trailing slash on its root and a backslash in its path.
    const DocumentId in_folder = h.add(ws, "proj/a.md");
    const DocumentId namesake = h.add(ws, "projects/b.md");
    const DocumentId loading = h.add(ws, "proj/a.md");
    h.doc(loading).file_state = FileState::Loading;
    const DocumentId saving = h.add(ws + "/", "proj\\a.md");
    h.doc(saving).file_state = FileState::Saving;
    const DocumentId other_root = h.add("/elsewhere", "proj/a.md");
    const DocumentId rootless = h.add(std::nullopt, "proj/a.md");
    make_dirty(h.doc(namesake));

    using Ids = std::vector<DocumentId>;
    // documents_at_path finds only the idle document. The loading and saving ones at the same path
    // are left out, though documents_under_path finds them below.
    EXPECT_EQ(documents_at_path(h.app.tabs, "proj/a.md", ws), Ids{in_folder});
    // "./" and the doubled slash in the path, and the trailing slash on the root, all resolve to
    // the same document.
    EXPECT_EQ(documents_at_path(h.app.tabs, "./proj//a.md", ws + "/"), Ids{in_folder});
    // With no root given, only the rootless document matches.
    EXPECT_EQ(documents_at_path(h.app.tabs, "proj/a.md", std::nullopt), Ids{rootless});
    // A folder is not a document path, so nothing matches.
    EXPECT_EQ(documents_at_path(h.app.tabs, "proj", ws), Ids{});

    // The saving document is found despite its trailing slash and backslash. A document path
    // counts as being under itself.
    EXPECT_EQ(documents_under_path(h.app.tabs, ws, "proj"), (Ids{in_folder, loading, saving}));
    EXPECT_EQ(documents_under_path(h.app.tabs, ws, "proj/a.md"), (Ids{in_folder, loading, saving}));
    // "pro" matches no whole component, so "proj" and "projects" are both outside it.
    EXPECT_EQ(documents_under_path(h.app.tabs, ws, "pro"), Ids{});
    // "." stands for the whole root.
    EXPECT_EQ(documents_under_path(h.app.tabs, "/elsewhere", "."), Ids{other_root});

    // namesake is dirty and lies under "projects" and under ".". Nothing dirty is under "proj",
    // and another root sees none of these.
    EXPECT_TRUE(dirty_document_under(h.app.tabs, ws, "projects"));
    EXPECT_TRUE(dirty_document_under(h.app.tabs, ws, "."));
    EXPECT_FALSE(dirty_document_under(h.app.tabs, ws, "proj"));
    EXPECT_FALSE(dirty_document_under(h.app.tabs, "/elsewhere", "projects"));
    make_dirty(h.doc(rootless));
    // With no root, only rootless documents are considered. The dirty rootless one does not make
    // the workspace's "proj" dirty.
    EXPECT_TRUE(dirty_document_under(h.app.tabs, std::nullopt, "proj"));
    EXPECT_FALSE(dirty_document_under(h.app.tabs, ws, "proj"));
}

}  // namespace
}  // namespace tsry
