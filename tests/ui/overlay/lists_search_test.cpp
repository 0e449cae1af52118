// label: overlay_lists
// The lists built on search threads: go to file, jump to heading, find in
// this file and search the workspace, with the search generation, the
// searching flag and the caps; and the rows kept with the text and the path
// they belong to.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/storage/folder_storage.h"
#include "lists_fixture.h"
#include "support/entry.h"
#include "support/temp_folder.h"
#include "ui/documents/documents.h"
#include "ui/paint/frame.h"

namespace tsry {
namespace {

using namespace lists_test;

// Installs a new shared, immutable list of workspace paths; the tests call it wherever a workspace
// scan would change the file list, and later searches read the list installed here.
void set_files(App& app, std::vector<std::string> files) {
    app.workspace.workspace_files =
        std::make_shared<const std::vector<std::string>>(std::move(files));
}

// Concatenates s n times, so a count of zero or less gives an empty string; repeat("x Cat y\n",
// 1000) gives 1000 lines of 8 bytes each.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(GoToFile, RowsAreFileNamesOrderedByScoreCappedAt200) {
    ShellHarness h;
    std::vector<std::string> files = {"notes/long-name-for-a-file.md", "a.md", "sub/b.md"};
    // Adds 300 names, n1000.md to n1299.md, so the 303 files outnumber the row cap and the cap has
    // something to cut.
    for (int i = 0; i < 300; ++i) files.push_back("many/n" + std::to_string(1000 + i) + ".md");
    set_files(h.app, files);

    open(h.app, ov::GoToFile{});
    // Rows come from a search task, not from open itself, so right after opening the list is empty
    // and the searching flag is set until settle_searches runs the task and applies what it posts.
    EXPECT_TRUE(h.app.modal.overlay->searching);
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
    settle_searches(h);
    const Overlay& o = *h.app.modal.overlay;
    EXPECT_FALSE(o.searching);
    ASSERT_EQ(o.items.size(), kGoToFileRows);
    // The empty query favours short paths.
    EXPECT_EQ(o.items[0].label, "a.md");
    EXPECT_EQ(o.items[0].detail, "a.md");
    EXPECT_EQ(o.items[1].label, "b.md");
    EXPECT_EQ(o.items[1].detail, "sub/b.md");
    EXPECT_EQ(o.items[1].action, OverlayAction(act::OpenFile{"sub/b.md", 0}));

    // Each letter of "lnfaf" appears, in order, in "long-name-for-a-file.md", and no other label
    // holds them in that order, so one row survives.
    h.app.modal.overlay->query = "lnfaf";
    // Changing the query alone starts nothing; refresh_overlay begins the search for the new query
    // under a new generation.
    refresh_overlay(enter(h.app).shell());
    settle_searches(h);
    EXPECT_EQ(labels(h.app.modal.overlay->items),
              (std::vector<std::string>{"long-name-for-a-file.md"}));
}

TEST(SearchGeneration, OnlyTheLastKeystrokesRowsAreShown) {
    ShellHarness h;
    set_files(h.app, {"alpha.md", "beta.md"});
    open(h.app, ov::GoToFile{}, "a");
    const uint64_t first = h.app.modal.overlay->search_generation;
    h.app.modal.overlay->query = "be";
    refresh_overlay(enter(h.app).shell());
    const uint64_t second = h.app.modal.overlay->search_generation;
    // Each refresh takes a larger search_generation, and the rows of a search are tagged with the
    // generation it was started under.
    EXPECT_GT(second, first);

    // The first search was superseded before it ran: it posts nothing.
    auto posted = run_searches(h);
    // The one posted message carries the rows of the "be" search, tagged with the second
    // generation.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].generation, second);

    // Rows of an older generation arriving late change nothing.
    EXPECT_FALSE(apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(),
                                      {OverlayEntry{"old", "", act::None{}}}, first));
    EXPECT_TRUE(h.app.modal.overlay->searching);
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
    // With the current generation, the rows replace the list, searching is cleared, and the call
    // returns true.
    EXPECT_TRUE(apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(),
                                     std::move(posted[0].items), second));
    EXPECT_EQ(labels(h.app.modal.overlay->items), (std::vector<std::string>{"beta.md"}));
    EXPECT_FALSE(h.app.modal.overlay->searching);

    // Closed overlay: dropped.
    h.app.modal.overlay.reset();
    // Even the current generation is refused once there is no overlay to hold the rows.
    EXPECT_FALSE(apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(), {}, second));
}

TEST(SearchResults, TheMessageLoopAppliesOnlyTheLatestRows) {
    ShellHarness h;
    set_files(h.app, {"alpha.md", "beta.md"});
    open(h.app, ov::GoToFile{}, "a");
    h.app.modal.overlay->query = "be";
    refresh_overlay(enter(h.app).shell());
    // settle runs both queued searches and delivers what they post; only the rows of the "be"
    // generation end up in the list.
    h.settle();  // through the SearchResults handler
    EXPECT_EQ(labels(h.app.modal.overlay->items), (std::vector<std::string>{"beta.md"}));
    EXPECT_FALSE(h.app.modal.overlay->searching);
}

TEST(SearchResults, SelectionIsClampedWhenFewerRowsArrive) {
    ShellHarness h;
    set_files(h.app, {"a.md", "b.md", "c.md"});
    open(h.app, ov::GoToFile{});
    h.app.modal.overlay->selected = 9;
    settle_searches(h);
    // A selection of 9 over three rows is clamped to the last index, 2.
    EXPECT_EQ(h.app.modal.overlay->selected, 2u);

    h.app.modal.overlay->query = "nothing";
    refresh_overlay(enter(h.app).shell());
    h.app.modal.overlay->selected = 5;
    settle_searches(h);
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
    // With no rows the selection falls to 0, not to a negative or past-the-end index.
    EXPECT_EQ(h.app.modal.overlay->selected, 0u);
}

TEST(GoToFile, AScanKeepsTheSelectionOnTheSamePath) {
    ShellHarness h;
    set_files(h.app, {"b.md", "c.md", "d.md"});
    open(h.app, ov::GoToFile{});
    settle_searches(h);
    h.app.modal.overlay->selected = 1;
    ASSERT_EQ(h.app.modal.overlay->items[1].detail, "c.md");

    // The scan brings files that sort before the highlighted one.
    set_files(h.app, {"a.md", "aa.md", "b.md", "c.md", "d.md"});
    // Unlike refresh_overlay, this variant remembers the path of the selected row and, once the
    // new rows land, moves the selection to the row with that path.
    refresh_overlay_keeping_selection(enter(h.app).shell());
    // Until the new rows arrive, the old ones stay with their selection.
    EXPECT_EQ(h.app.modal.overlay->items.size(), 3u);
    EXPECT_EQ(h.app.modal.overlay->selected, 1u);
    settle_searches(h);
    const Overlay& o = *h.app.modal.overlay;
    ASSERT_EQ(o.items.size(), 5u);
    EXPECT_EQ(o.items[o.selected].detail, "c.md");

    // A path that is gone leaves the selection clamped.
    h.app.modal.overlay->selected = 4;  // "d.md"... now removed
    const std::string kept = h.app.modal.overlay->items[4].detail;
    set_files(h.app, {"a.md"});
    refresh_overlay_keeping_selection(enter(h.app).shell());
    settle_searches(h);
    // The kept path is not among the new rows, so the selection of 4 is clamped to 0, the only
    // row.
    EXPECT_NE(kept, "a.md");
    EXPECT_EQ(h.app.modal.overlay->selected, 0u);
}

TEST(GoToFile, TheScanMessageKeepsTheHighlightedFile) {
    ShellHarness h;
    set_files(h.app, {"b.md", "c.md"});
    open(h.app, ov::GoToFile{});
    settle_searches(h);
    h.app.modal.overlay->selected = 1;  // c.md
    // The scan message carries the workspace's current generation; its handler installs the new
    // list and refreshes the go-to-file rows so that the highlighted path stays selected.
    user_event(h.app, h.loop,
               msg::WorkspaceScanned{std::make_shared<const std::vector<std::string>>(
                                         std::vector<std::string>{"a.md", "b.md", "c.md"}),
                                     h.app.workspace.workspace_generation});
    settle_searches(h);
    const Overlay& o = *h.app.modal.overlay;
    ASSERT_EQ(o.items.size(), 3u);
    EXPECT_EQ(o.items[o.selected].detail, "c.md");
}

TEST(JumpToHeading, HeadingsByScoreWithLevelAndLine) {
    ShellHarness h;
    set_text(h.app, DocumentId{1},
             "# Intro\ntext\n## Setup guide\n```\n# not a heading\n```\n### Usage\n");
    open(h.app, ov::JumpToHeading{});
    settle_searches(h);
    const auto& rows = h.app.modal.overlay->items;
    // The empty query favours short texts; equal scores keep line order.
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Intro", "Usage", "Setup guide"}));
    EXPECT_EQ(details(rows),
              (std::vector<std::string>{"H1 · line 1", "H3 · line 7", "H2 · line 3"}));
    EXPECT_EQ(rows[2].action, OverlayAction(act::JumpTo{2}));

    h.app.modal.overlay->query = "gui";
    refresh_overlay(enter(h.app).shell());
    settle_searches(h);
    EXPECT_EQ(labels(h.app.modal.overlay->items), (std::vector<std::string>{"Setup guide"}));
}

TEST(JumpToHeading, TheFirstHeadingOfANoteFromNotepad) {
    ShellHarness h;
    set_text(h.app, DocumentId{1}, "\xEF\xBB\xBF# Title\ntext\n\xEF\xBB\xBF# not a heading\n");
    open(h.app, ov::JumpToHeading{});
    settle_searches(h);
    const auto& rows = h.app.modal.overlay->items;
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Title"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, OverlayAction(act::JumpTo{0}));
}

TEST(JumpToHeading, WithoutAnActiveTabNothingStarts) {
    ShellHarness h;
    // A single pane with no tabs leaves no active document, so the overlay opens without queueing
    // a search task or setting searching.
    h.app.tabs.split_tree = SplitTree{SplitPane{{}, PaneId{2}, 0}};
    open(h.app, ov::JumpToHeading{});
    EXPECT_FALSE(h.app.modal.overlay->searching);
    EXPECT_TRUE(h.services.tasks.empty());
}

TEST(FindInFile, MatchesInTextOrderCappedAt500WithLineDetails) {
    ShellHarness h;
    // Each of the 1000 lines holds "Cat", far beyond the row cap, and the query "cat" matches it
    // only because matching ignores case by default.
    const std::string text = "zero\n" + repeat("x Cat y\n", 1000);
    set_text(h.app, DocumentId{1}, text);
    open(h.app, ov::FindInFile{}, "cat");
    settle_searches(h);
    const auto& rows = h.app.modal.overlay->items;
    ASSERT_EQ(rows.size(), kFindRows);
    EXPECT_EQ(rows[0].detail, "Line 2");
    EXPECT_EQ(rows[499].detail, "Line 501");
    // An untitled note's rows carry an empty path.
    std::string preview = text.substr(0, 10 + 64);  // from the start to 64 chars past the match
    std::replace(preview.begin(), preview.end(), '\n', ' ');
    EXPECT_EQ(rows[0].action, OverlayAction(act::SearchHit{"", preview, 7, 10, 1}));
    EXPECT_EQ(rows[0].label, std::get<act::SearchHit>(rows[0].action).preview);

    // Match case.
    h.app.modal.overlay->match_case = true;
    refresh_overlay(enter(h.app).shell());
    settle_searches(h);
    // With match_case set, "cat" no longer matches "Cat", and every line holds only the
    // capitalised word.
    EXPECT_TRUE(h.app.modal.overlay->items.empty());

    h.app.modal.overlay->query = "";
    refresh_overlay(enter(h.app).shell());
    settle_searches(h);
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
    EXPECT_FALSE(h.app.modal.overlay->searching);
}

TEST(FindInFile, RowsCarryTheDocumentsPath) {
    ShellHarness h;
    Document& d = set_text(h.app, DocumentId{1}, "one two");
    d.path = "notes/a.md";
    open(h.app, ov::FindReplace{}, "two");
    settle_searches(h);
    ASSERT_EQ(h.app.modal.overlay->items.size(), 1u);
    EXPECT_EQ(h.app.modal.overlay->items[0].action,
              OverlayAction(act::SearchHit{"notes/a.md", "one two", 4, 7, 0}));
}

TEST(FindBar, RowsAreSearchedAgainForAnotherDocumentOrRevision) {
    ShellHarness h;
    two_panes(h.app);
    set_text(h.app, DocumentId{1}, "cat cat");
    set_text(h.app, DocumentId{5}, "a dog and a cat");
    open(h.app, ov::FindInFile{}, "cat");
    settle_searches(h);
    ASSERT_EQ(h.app.modal.overlay->items.size(), 2u);
    // Find rows belong to one document and one revision; while the active document and its
    // revision still match them, no new search is queued.
    EXPECT_TRUE(find_rows_current(h.app.modal, h.app.tabs));
    EXPECT_FALSE(refresh_find_if_stale(enter(h.app).shell()));
    EXPECT_TRUE(h.services.tasks.empty());

    // The other pane becomes active: A's rows do not belong to B.
    h.app.tabs.active_pane = PaneId{6};
    EXPECT_FALSE(find_rows_current(h.app.modal, h.app.tabs));
    // Once the active document is a different one, the old rows are dropped right away and a
    // search of document 5 begins, so A's offsets are never shown against B.
    EXPECT_TRUE(refresh_find_if_stale(enter(h.app).shell()));
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
    settle_searches(h);
    ASSERT_EQ(h.app.modal.overlay->items.size(), 1u);
    // In "a dog and a cat" the only "cat" starts at byte 12.
    EXPECT_EQ(std::get<act::SearchHit>(h.app.modal.overlay->items[0].action).start, 12u);
    EXPECT_TRUE(find_rows_current(h.app.modal, h.app.tabs));

    // An edit gives a new revision: searched again.
    Document& b = *find_document(h.app.tabs, DocumentId{5});
    buffer_replace(b.buffer, 0, 0, Rope::from_text("cat "));
    // Inserting "cat " changes B's revision, so the rows no longer count as current, and the new
    // search finds two matches.
    EXPECT_FALSE(find_rows_current(h.app.modal, h.app.tabs));
    EXPECT_TRUE(refresh_find_if_stale(enter(h.app).shell()));
    settle_searches(h);
    EXPECT_EQ(h.app.modal.overlay->items.size(), 2u);

    // Other kinds are never stale.
    open(h.app, ov::CommandPalette{});
    // Only find rows can go stale; for the command palette the call returns false.
    EXPECT_FALSE(refresh_find_if_stale(enter(h.app).shell()));
}

TEST(FindBar, AFrameSearchesTheNewActiveDocumentBeforeItsPaneShowsMatches) {
    ShellHarness h;
    h.open_window();
    settle_searches(h);
    two_panes(h.app);
    set_text(h.app, DocumentId{1}, "cat cat cat");
    set_text(h.app, DocumentId{5}, "no match here at all");
    open(h.app, ov::FindInFile{}, "cat");
    settle_searches(h);
    ASSERT_EQ(h.app.modal.overlay->items.size(), 3u);

    h.app.tabs.active_pane = PaneId{6};
    // The redraw searches the new active document again before painting it, so B never takes
    // find_ranges from A's rows.
    redraw(h.app, h.loop);
    // A's offsets were never laid over B.
    EXPECT_TRUE(find_document(h.app.tabs, DocumentId{5})->view.find_ranges.empty());
    EXPECT_TRUE(h.app.modal.overlay->searching);
    settle_searches(h);
    // B holds no "cat", so the new search lands with no rows and clears searching.
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
    EXPECT_FALSE(h.app.modal.overlay->searching);
    EXPECT_TRUE(find_rows_current(h.app.modal, h.app.tabs));
}

TEST(FindBar, AppliedRowsPreviewTheSelectedMatchAndStaleOnesDoNot) {
    ShellHarness h;
    Document& d = set_text(h.app, DocumentId{1}, "one cat two cat");
    open(h.app, ov::FindInFile{}, "cat");
    const uint64_t first = h.app.modal.overlay->search_generation;
    auto posted = run_searches(h);
    ASSERT_EQ(posted.size(), 1u);
    std::vector<OverlayEntry> old_rows = posted[0].items;
    EXPECT_TRUE(apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(),
                                     std::move(posted[0].items), first));
    // Applying current find rows previews the selected row, the first "cat" at bytes 4 to 7, as
    // the document's selection.
    EXPECT_EQ(d.buffer.anchor, 4u);
    EXPECT_EQ(d.buffer.cursor, 7u);

    // The user clicks back into the text and types on; a late copy of the
    // old search's rows must not take the selection again.
    d.buffer.anchor = d.buffer.cursor = 0;
    h.app.modal.overlay->query = "two";
    refresh_overlay(enter(h.app).shell());
    // The old rows carry the first generation, which the new query replaced, so they are refused
    // and the caret the user placed at 0 stays.
    EXPECT_FALSE(apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(),
                                      std::move(old_rows), first));
    EXPECT_EQ(d.buffer.anchor, 0u);
    EXPECT_EQ(d.buffer.cursor, 0u);
    settle_searches(h);
    // "two" lies at bytes 8 to 11 of "one cat two cat", and the new rows select it.
    EXPECT_EQ(d.buffer.anchor, 8u);
    EXPECT_EQ(d.buffer.cursor, 11u);
}

TEST(FindBar, ResultsOfAnotherTextArriveWithoutPreviewing) {
    ShellHarness h;
    two_panes(h.app);
    set_text(h.app, DocumentId{1}, "cat cat");
    Document& b = set_text(h.app, DocumentId{5}, "dog");
    b.buffer.cursor = b.buffer.anchor = 1;
    open(h.app, ov::FindInFile{}, "cat");
    auto posted = run_searches(h);
    ASSERT_EQ(posted.size(), 1u);
    // Before the rows land, the user clicks into the other pane.
    h.app.tabs.active_pane = PaneId{6};
    // The rows are still of the current generation and are applied, but they were found in
    // document 1, so B's caret at 1 is not moved to preview them.
    EXPECT_TRUE(apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(),
                                     std::move(posted[0].items), posted[0].generation));
    EXPECT_EQ(b.buffer.cursor, 1u);
    EXPECT_EQ(b.buffer.anchor, 1u);
}

TEST(SearchWorkspace, MatchesInFileOrderWithPathAndLineSkippingNonUtf8) {
    TempFolder tmp;
    tmp.write("a.md", "first\nneedle here\n");
    tmp.write("b.md", std::string("needle \xff broken\n"));
    tmp.write("c.md", "none\n");
    tmp.write("d.md", "needle needle\n");
    ShellHarness h;
    h.app.workspace.workspace_root = tmp.path;
    h.app.workspace.workspace_storage = std::make_shared<FolderStorage>(tmp.path);
    // missing.md names a file that does not exist on disk; it adds no row and does not stop the
    // search of the others.
    set_files(h.app, {"a.md", "b.md", "c.md", "d.md", "missing.md"});

    open(h.app, ov::SearchWorkspace{}, "NEEDLE");
    EXPECT_TRUE(h.app.modal.overlay->searching);
    settle_searches(h);
    const auto& rows = h.app.modal.overlay->items;
    EXPECT_EQ(details(rows), (std::vector<std::string>{"a.md:2", "d.md:1", "d.md:1"}));
    EXPECT_EQ(rows[0].action,
              OverlayAction(act::SearchHit{"a.md", "first needle here ", 6, 12, 1}));
    EXPECT_EQ(std::get<act::SearchHit>(rows[2].action).start, 7u);

    h.app.modal.overlay->query = "";
    refresh_overlay(enter(h.app).shell());
    settle_searches(h);
    EXPECT_TRUE(h.app.modal.overlay->items.empty());

    // No workspace storage: no rows.
    h.app.workspace.workspace_storage = nullptr;
    h.app.modal.overlay->query = "needle";
    refresh_overlay(enter(h.app).shell());
    settle_searches(h);
    EXPECT_TRUE(h.app.modal.overlay->items.empty());
}

TEST(SearchWorkspace, StopsAt500MatchesOverAllFiles) {
    TempFolder tmp;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back("f" + std::to_string(i) + ".md");
        tmp.write(files.back(), repeat("word ", 200));
    }
    ShellHarness h;
    h.app.workspace.workspace_storage = std::make_shared<FolderStorage>(tmp.path);
    set_files(h.app, files);
    open(h.app, ov::SearchWorkspace{}, "word");
    settle_searches(h);
    const auto& rows = h.app.modal.overlay->items;
    ASSERT_EQ(rows.size(), kFindRows);
    // Each file holds 200 matches on its one line, so f0 fills rows 0 to 199, f1 rows 200 to 399,
    // f2 rows 400 to 499, and f3 adds none once the cap is reached.
    EXPECT_EQ(rows[399].detail, "f1.md:1");
    EXPECT_EQ(rows[400].detail, "f2.md:1");
    EXPECT_EQ(rows[499].detail, "f2.md:1");
}

}  // namespace
}  // namespace tsry
