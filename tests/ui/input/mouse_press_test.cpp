// label: mouse
// Presses on the regions of painted frames, by region kind and button:
// tabs, close boxes, toolbar and banner buttons, scrollbar and splitters,
// menus, the find bar, right presses outside every region; the side-panel,
// overlay and settings-page regions as their painters push them, with the
// settings changes validated and written to settings.toml.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/editing/text_edits.h"
#include "core/storage/folder_storage.h"
#include "mouse_fixture.h"
#include "support/entry.h"
#include "support/temp_folder.h"
#include "ui/commands/menus.h"
#include "ui/documents/documents.h"
#include "ui/input/mouse.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/search_results.h"
#include "ui/workspace/workspace.h"

namespace tsry::mouse_test {
namespace {

// Documents 1 and 5 in pane 2 (left, 1 active), 3 in pane 4 (right, the
// active pane), painted.
class Press : public MouseTest {
  public:  // the case tables' lambdas reach in
    // Runs the shared setup (headless window opened, start-up threads skipped) and then arrange,
    // so every test in this fixture starts from the same two-pane layout.
    void SetUp() override {
        MouseTest::SetUp();
        arrange();
    }

    // Clears any open menu, overlay and drag before rebuilding, so state that one table case
    // leaves behind cannot change what the next case's press hits; each case calls this again.
    void arrange() {
        app().modal.menu.reset();
        app().modal.overlay.reset();
        app().input.drag.reset();
        // add_document only emplaces a missing document but always sets the text, so this restores
        // "five\n" even when an earlier case edited document 5.
        add_document(DocumentId{5}, "five\n");
        // If document 1 already exists, emplace keeps it and only its text is reset to "hello
        // world\n", which the toolbar cases compare against.
        add_document(DocumentId{1}, "hello world\n");
        // Erasing document 3 lets two_panes emplace a fresh, empty and clean one, undoing a case
        // that dirtied or closed it; the toolbar cases expect its text to be "".
        app().tabs.documents.erase(DocumentId{3});
        // Replaces the whole split tree with panes 2 and 4 side by side at ratio 0.5, which also
        // drops any pane a previous case created.
        two_panes();
        // Writes pane 2's tab list straight into the tree node; the regions only pick up this
        // second tab after the frame painted below.
        find_pane(app().tabs.split_tree, PaneId{2})->tabs = {DocumentId{1}, DocumentId{5}};
        // With pane 4 active, a press in pane 2 shows whether that press moves the focus, as the
        // tab and toolbar cases check.
        app().tabs.active_pane = PaneId{4};
        // centre_of reads the regions of the last painted frame, so a repaint is needed after
        // every change to tabs or panes.
        frame();
    }

    // A tab that was not painted yields the origin, so the press lands at the window corner and
    // the case's checks fail instead of this helper.
    Point tab(PaneId pane_id, uint64_t index) {
        return centre_of<hit::SelectTab>(
                   [&](const hit::SelectTab& t) { return t.pane_id == pane_id && t.tab == index; })
            .value_or(Point{});
    }

    // Compares item pointers, not contents: true only when the open menu shows the very list the
    // given items function returns, which tells menus with similar rows apart.
    bool menu_is(std::span<const MenuItem> items) {
        return app().modal.menu && app().modal.menu->items.data() == items.data();
    }
};

// Each case finds its point in a freshly arranged frame, presses with one button, checks while the
// button is still down, and releases afterwards.
TEST_F(Press, PaneRegionsByButton) {
    using Where = std::function<Point(Press&)>;
    using Check = std::function<void(Press&)>;
    struct Case {
        const char* what;
        Where where;
        MouseButton button;
        Check check;
    };
    const Case cases[] = {
        {"left on a tab selects it and starts a tab drag",
         [](Press& t) { return t.tab(PaneId{2}, 1); }, MouseButton::Left,
         [](Press& t) {
             EXPECT_EQ(t.pane(PaneId{2}).active, 1u);
             EXPECT_EQ(t.app().tabs.active_pane, PaneId{2});
             ASSERT_TRUE(t.app().input.drag);
             // The drag holds the document, not the index: tab 1 of pane 2 is document 5.
             EXPECT_EQ(std::get<drag::MoveTab>(*t.app().input.drag).document, DocumentId{5});
         }},
        {"middle on a tab closes its document", [](Press& t) { return t.tab(PaneId{2}, 1); },
         MouseButton::Middle,
         [](Press& t) {
             // Document 5 is clean, so a middle press closes it at once without asking, unlike the
             // dirty case below.
             EXPECT_FALSE(t.app().tabs.documents.contains(DocumentId{5}));
             EXPECT_EQ(t.pane(PaneId{2}).tabs, std::vector<DocumentId>{DocumentId{1}});
             EXPECT_FALSE(t.app().input.drag);
         }},
        {"right on a tab selects it and opens the tab menu",
         [](Press& t) { return t.tab(PaneId{2}, 1); }, MouseButton::Right,
         [](Press& t) {
             EXPECT_EQ(t.pane(PaneId{2}).active, 1u);
             EXPECT_TRUE(t.menu_is(tab_menu_items()));
             // The menu's corner is the pointer position, truncated to whole pixels.
             EXPECT_EQ(t.app().modal.menu->x, static_cast<int32_t>(t.app().input.mouse_x));
             EXPECT_EQ(t.app().modal.menu->y, static_cast<int32_t>(t.app().input.mouse_y));
             EXPECT_FALSE(t.app().input.drag);
         }},
        {"left on a close box closes that tab",
         [](Press& t) {
             // The dereference assumes the close box of document 1 was painted; the filter picks
             // it by document, not by pane.
             return *t.centre_of<hit::CloseTab>(
                 [](const hit::CloseTab& c) { return c.document == DocumentId{1}; });
         },
         MouseButton::Left,
         [](Press& t) { EXPECT_FALSE(t.app().tabs.documents.contains(DocumentId{1})); }},
        {"middle on a close box closes it too",
         [](Press& t) {
             return *t.centre_of<hit::CloseTab>(
                 [](const hit::CloseTab& c) { return c.document == DocumentId{3}; });
         },
         MouseButton::Middle,
         [](Press& t) { EXPECT_FALSE(t.app().tabs.documents.contains(DocumentId{3})); }},
        {"right on a close box does nothing",
         [](Press& t) {
             return *t.centre_of<hit::CloseTab>(
                 [](const hit::CloseTab& c) { return c.document == DocumentId{3}; });
         },
         MouseButton::Right,
         [](Press& t) {
             EXPECT_TRUE(t.app().tabs.documents.contains(DocumentId{3}));
             EXPECT_FALSE(t.app().modal.menu);
         }},
        {"a dirty document's close box asks first",
         [](Press& t) {
             // The where function runs before the press, so document 3 is already dirty when its
             // close box is pressed; no repaint is needed because the box stays where it was.
             insert_text(t.doc(DocumentId{3}).buffer, "x");
             return *t.centre_of<hit::CloseTab>(
                 [](const hit::CloseTab& c) { return c.document == DocumentId{3}; });
         },
         MouseButton::Left,
         [](Press& t) {
             EXPECT_TRUE(t.app().tabs.documents.contains(DocumentId{3}));
             // ASSERT_TRUE leaves only this check function, so the loop goes on to release and the
             // next case.
             ASSERT_TRUE(t.app().modal.overlay);
             EXPECT_TRUE(is_kind<ov::UnsavedClose>(t.app().modal.overlay->kind));
         }},
        {"left on a toolbar button runs its command in the pressed pane",
         [](Press& t) {
             // The area keeps only a Bold button whose centre lies in pane 2; without it, the
             // reverse search returns whichever Bold region was pushed last.
             return *t.centre_of<hit::RunCommand>(
                 [](const hit::RunCommand& r) { return r.kind == CommandKind::Bold; },
                 t.pane_rect(PaneId{2}));
         },
         MouseButton::Left,
         [](Press& t) {
             EXPECT_EQ(t.app().tabs.active_pane, PaneId{2});
             // Only a change is checked, not the exact markup Bold inserts; document 3 in the
             // active pane must stay empty.
             EXPECT_NE(t.doc(DocumentId{1}).buffer.text.to_string(), "hello world\n");
             EXPECT_EQ(t.doc(DocumentId{3}).buffer.text.to_string(), "");
         }},
        {"right on a toolbar button does nothing",
         [](Press& t) {
             // No area here, so this may be either pane's Bold button; the checks cover both
             // documents.
             return *t.centre_of<hit::RunCommand>(
                 [](const hit::RunCommand& r) { return r.kind == CommandKind::Bold; });
         },
         MouseButton::Right,
         [](Press& t) {
             EXPECT_EQ(t.doc(DocumentId{3}).buffer.text.to_string(), "");
             EXPECT_EQ(t.doc(DocumentId{1}).buffer.text.to_string(), "hello world\n");
             EXPECT_FALSE(t.app().modal.menu);
         }},
        {"left on the scrollbar starts the thumb drag",
         [](Press& t) {
             // The filter picks document 1's scrollbar in pane 2.
             return *t.centre_of<hit::Scrollbar>(
                 [](const hit::Scrollbar& s) { return s.document == DocumentId{1}; });
         },
         MouseButton::Left,
         [](Press& t) {
             ASSERT_TRUE(t.app().input.drag);
             EXPECT_EQ(std::get<drag::ScrollThumb>(*t.app().input.drag).document, DocumentId{1});
         }},
        {"left on the splitter starts the ratio drag",
         [](Press& t) { return *t.centre_of<hit::Splitter>(); }, MouseButton::Left,
         [](Press& t) {
             ASSERT_TRUE(t.app().input.drag);
             EXPECT_TRUE(std::holds_alternative<drag::SplitRatio>(*t.app().input.drag));
         }},
        {"right on the splitter does nothing",
         [](Press& t) { return *t.centre_of<hit::Splitter>(); }, MouseButton::Right,
         [](Press& t) {
             EXPECT_FALSE(t.app().input.drag);
             EXPECT_FALSE(t.app().modal.menu);
         }},
    };
    // SCOPED_TRACE prefixes every failure with the case text, which the checks themselves do not
    // print.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        arrange();
        const Point p = k.where(*this);
        press(p, k.button);
        k.check(*this);
        // Releasing the same button ends any drag or held state the press began before the next
        // case arranges again.
        release(k.button);
    }
}

TEST_F(Press, BannerButtonsActOnTheDocumentOfTheirPane) {
    // A disk version that differs from the buffer makes the frame paint a reload banner in pane 4.
    doc(DocumentId{3}).disk_version = Rope::from_text("from disk\n");
    // Pane 2 is made active so the result shows the banner acts on its own pane, not the active
    // one.
    app().tabs.active_pane = PaneId{2};
    frame();
    // The pane filter keeps only pane 4's Reload button, ignoring any Reload command elsewhere in
    // the chrome.
    const auto load = centre_of<hit::RunCommand>([](const hit::RunCommand& r) {
        return r.kind == CommandKind::Reload && r.pane == std::optional<PaneId>(PaneId{4});
    });
    ASSERT_TRUE(load);
    click(*load);
    EXPECT_EQ(doc(DocumentId{3}).buffer.text.to_string(), "from disk\n");
    // Reloading takes the disk version into the buffer and clears it; the press also makes pane 4
    // active.
    EXPECT_FALSE(doc(DocumentId{3}).disk_version);
    EXPECT_EQ(doc(DocumentId{1}).buffer.text.to_string(), "hello world\n");
    EXPECT_EQ(app().tabs.active_pane, PaneId{4});
}

TEST_F(Press, MenusOpenRunAndClose) {
    auto title = [&](uint64_t m) {
        return *chrome_centre<chrome::MenuTitle>(
            [m](const chrome::MenuTitle& t) { return t.menu == m; });
    };
    // A title opens its menu below itself, nothing highlighted.
    const Point file = title(0);
    // A middle press on a title opens its menu just as a left press does.
    click(file, MouseButton::Middle);
    ASSERT_TRUE(app().modal.menu);
    EXPECT_EQ(std::get<BarMenu>(app().modal.menu->origin).index, 0);
    EXPECT_FALSE(app().modal.menu->highlight);
    const auto& regions = app().frame.hit_regions;
    // The menu hangs from the title: its x is the title region's left edge and its y that region's
    // bottom.
    const HitRegion* r = region_at(regions, file.x, file.y);
    EXPECT_EQ(app().modal.menu->x, r->rect.x);
    EXPECT_EQ(app().modal.menu->y, rect_bottom(r->rect));

    // The popup's padding absorbs; a row runs its command and closes.
    frame();
    // A point 20 px right of and 2 px below the popup's corner lies in its top padding, where a
    // click keeps the menu open.
    const Point box{app().modal.menu->x + 20.0, app().modal.menu->y + 2.0};
    click(box);
    EXPECT_TRUE(app().modal.menu);
    const auto row = chrome_centre<chrome::MenuCommand>(
        [](const chrome::MenuCommand& m) { return m.kind == CommandKind::New; });
    ASSERT_TRUE(row);
    // Counting documents before the click shows that New added exactly one.
    const size_t documents = app().tabs.documents.size();
    click(*row);
    EXPECT_FALSE(app().modal.menu);
    EXPECT_EQ(app().tabs.documents.size(), documents + 1);

    // Outside the popup: the catcher closes the menu, also over a title.
    frame();
    click(file);
    frame();
    // A click here hits the catcher spread over the whole window, so it closes the menu instead of
    // opening menu 2.
    click(title(2));
    EXPECT_FALSE(app().modal.menu) << "the catcher lies above the titles";

    // A right press while a menu is open only closes it.
    frame();
    click(file);
    frame();
    // The right press is spent closing the menu: the tab is not selected, so pane 2 keeps tab 0
    // active.
    click(tab(PaneId{2}, 1), MouseButton::Right);
    EXPECT_FALSE(app().modal.menu);
    EXPECT_EQ(pane(PaneId{2}).active, 0u);

    // The toolbar's heading button opens the heading popup below it.
    frame();
    // The heading button is found among the chrome controls of the repainted toolbar.
    const Point heading = *chrome_centre<chrome::HeadingMenu>();
    click(heading);
    EXPECT_TRUE(menu_is(heading_menu_items()));
    const HitRegion* hr = region_at(app().frame.hit_regions, heading.x, heading.y);
    EXPECT_EQ(app().modal.menu->x, hr->rect.x);
    EXPECT_EQ(app().modal.menu->y, rect_bottom(hr->rect));
}

TEST_F(Press, RightPressOutsideRegionsOpensTheContextMenu) {
    // Empty space: no region and no text area (the menu bar past its titles).
    const uint32_t width = window().size.width;
    std::optional<Point> empty;
    // Walks leftwards along y = 10 in 5 px steps from the right edge until a point lies outside
    // every region and outside every text area.
    for (double x = width - 5.0; x > 0 && !empty; x -= 5) {
        const Point p{x, 10};
        if (!region_at(app().frame.hit_regions, p.x, p.y) &&
            !over_text_area(app().tabs, app().frame, app().screen.scale, p.x, p.y))
            empty = p;
    }
    ASSERT_TRUE(empty);
    click(*empty, MouseButton::Right);
    EXPECT_TRUE(menu_is(context_menu_items()));
    // The context menu opens at the press, its x truncated to whole pixels.
    EXPECT_EQ(app().modal.menu->x, static_cast<int32_t>(empty->x));

    // With a modal overlay open nothing opens.
    app().modal.menu.reset();
    // The command palette is a modal overlay, which blocks both the context menu and focus changes
    // below.
    app().modal.overlay = fresh_overlay(ov::CommandPalette{});
    click(*empty, MouseButton::Right);
    EXPECT_FALSE(app().modal.menu);
    // Nor does a left press in another pane's text move the focus there.
    click(point_of(doc(DocumentId{1}), 2));
    EXPECT_EQ(app().tabs.active_pane, PaneId{4});
    EXPECT_EQ(doc(DocumentId{1}).buffer.cursor, 0u);
}

TEST_F(Press, FindBarControls) {
    app().tabs.active_pane = PaneId{2};
    // The three matches of "o" in "hello wor ok\n", as the search lists them.
    set_text(doc(DocumentId{1}), "hello wor ok\n");
    // The find bar opens with the query "o" already typed.
    app().modal.overlay = fresh_overlay(ov::FindReplace{}, "o");
    for (uint64_t at : {4, 7, 10})
        app().modal.overlay->items.push_back(
            OverlayEntry{"", "", act::SearchHit{"", "", at, at + 1, 0}});
    // Records what searched_text_now reports for the tabs as the text the three listed matches
    // belong to.
    app().modal.overlay->searched = searched_text_now(app().tabs);
    frame();
    auto ov = [&]() -> Overlay& { return *app().modal.overlay; };

    click(
        *chrome_centre<chrome::TextField>([](const chrome::TextField& f) { return f.field == 1; }));
    EXPECT_TRUE(ov().replace_focused);
    EXPECT_TRUE(ov().has_focus);
    // A click in the text gives the keys back to the editor.
    click(point_of(doc(DocumentId{1}), 1));
    EXPECT_FALSE(ov().has_focus);
    frame();
    click(
        *chrome_centre<chrome::TextField>([](const chrome::TextField& f) { return f.field == 0; }));
    EXPECT_FALSE(ov().replace_focused);
    EXPECT_TRUE(ov().has_focus);

    // ▼ and ▲ step through the matches, wrapping around.
    const Point next = *chrome_centre<chrome::FindStep>([](auto& s) { return s.step == 1; });
    const Point prev = *chrome_centre<chrome::FindStep>([](auto& s) { return s.step == -1; });
    // From match 0, ▼ selects match 1, which spans 7 to 8, so the anchor becomes 7 and the cursor
    // 8.
    click(next);
    EXPECT_EQ(ov().selected, 1u);
    EXPECT_EQ(doc(DocumentId{1}).buffer.anchor, 7u) << "the match is selected in the document";
    EXPECT_EQ(doc(DocumentId{1}).buffer.cursor, 8u);
    // The clock advances a second before each ▲ press, keeping the presses apart in time; ▲ then
    // goes from 1 to 0 and wraps from 0 to the last match, 2.
    later(1000);
    click(prev);
    later(1000);
    click(prev);
    EXPECT_EQ(ov().selected, 2u);

    // Match case searches again.
    click(*chrome_centre<chrome::MatchCase>());
    EXPECT_TRUE(ov().match_case);
    EXPECT_TRUE(ov().searching);

    // The toggle switches FindReplace to FindInFile and back; a frame is painted between because
    // the bar's controls change.
    click(*chrome_centre<chrome::ToggleReplace>());
    EXPECT_TRUE(is_kind<ov::FindInFile>(ov().kind));
    frame();
    click(*chrome_centre<chrome::ToggleReplace>());
    EXPECT_TRUE(is_kind<ov::FindReplace>(ov().kind));

    // The bar is not modal: a press in the other pane moves the focus there.
    frame();
    // The tab press in pane 4 is not blocked by the bar, unlike the palette above.
    click(tab(PaneId{4}, 0));
    EXPECT_EQ(app().tabs.active_pane, PaneId{4});
    frame();
    click(*chrome_centre<chrome::Dismiss>());
    EXPECT_FALSE(app().modal.overlay);
}

TEST_F(Press, TreeOutlineAndOverlayRows) {
    // The temporary folder holds a subfolder with one file and a top-level file, giving the tree
    // both kinds of rows.
    TempFolder root;
    mkdir(root.at("notes").c_str(), 0755);
    root.write("notes/n.md", "# N\n");
    root.write("a.md", "# A\n");
    // Opening the workspace leaves listing work pending; settle runs it before the frame paints
    // the tree.
    open_workspace(app().workspace, app().modal, app().services, enter(app()).fx(), root.path);
    h.settle();
    frame();
    auto entry = [&](const char* path) {
        return centre_of<hit::TreeEntry>([&](const hit::TreeEntry& e) { return e.path == path; });
    };

    // A folder row toggles and lists the folder; a right press selects a
    // row and opens the tree menu.
    ASSERT_TRUE(entry("notes"));
    // The first click expands and selects the folder; its listing arrives only after the settle
    // that follows.
    click(*entry("notes"));
    EXPECT_TRUE(app().workspace.expanded_folders.contains("notes"));
    EXPECT_EQ(app().workspace.selected_entry, "notes");
    h.settle();
    EXPECT_TRUE(app().workspace.folder_listings.contains("notes"));
    frame();
    ASSERT_TRUE(entry("notes/n.md")) << "the listed folder shows its file";
    // A second click on the same row collapses it again.
    click(*entry("notes"));
    EXPECT_FALSE(app().workspace.expanded_folders.contains("notes"));
    frame();
    // A right press selects the row as well as opening the tree menu.
    click(*entry("a.md"), MouseButton::Right);
    EXPECT_EQ(app().workspace.selected_entry, "a.md");
    EXPECT_TRUE(menu_is(tree_menu_items()));

    // A file row opens the file.
    app().modal.menu.reset();
    frame();
    // Opening the file finishes only after the settle, so the new document is then the active tab
    // of the active pane.
    click(*entry("a.md"));
    h.settle();
    const SplitPane& active = pane(app().tabs.active_pane);
    const DocumentId opened = active.tabs[active.active];
    EXPECT_EQ(doc(opened).path, "a.md");

    // Outline rows: the arrow collapses and expands, the row jumps.
    set_text(doc(opened), "# One\ntext\n## Two\nmore\n");
    frame();
    // Part 1 of an outline row is its arrow, part 0 the row itself.
    auto heading = [&](uint64_t line, uint8_t part) {
        return centre_of<hit::OutlineEntry>(
            [&](const hit::OutlineEntry& e) { return e.line == line && e.part == part; });
    };
    ASSERT_TRUE(heading(2, 1));
    click(*heading(2, 1));
    EXPECT_TRUE(app().workspace.collapsed_headings.contains(2));
    frame();
    click(*heading(2, 1));
    EXPECT_FALSE(app().workspace.collapsed_headings.contains(2));
    frame();
    click(*heading(2, 0));
    EXPECT_EQ(doc(opened).buffer.cursor, 11u);
    EXPECT_EQ(doc(opened).buffer.anchor, 11u);
    EXPECT_EQ(doc(opened).view.layout_start, 11u);

    // A palette row is selected by a press (and accepted).
    open_overlay(enter(app()).shell(), ov::CommandPalette{});
    frame();
    const auto third =
        centre_of<hit::OverlayItem>([](const hit::OverlayItem& i) { return i.row == 2; });
    ASSERT_TRUE(third);
    click(*third);
    // Accepting may close the palette; while it is open, the row is selected.
    if (app().modal.overlay) {
        EXPECT_EQ(app().modal.overlay->selected, 2u);
    }
    // A row index past the list only selects.
    open_overlay(enter(app()).shell(), ov::CommandPalette{});
    frame();
    // Row 900 lies past the palette's list, so the press only selects it and the overlay stays
    // open.
    click(push_on_top(Rect{400, 300, 300, 30}, hit::OverlayItem{900}));
    ASSERT_TRUE(app().modal.overlay);
    EXPECT_EQ(app().modal.overlay->selected, 900u);
}

// The settings page's controls write settings.toml through the same
// validation as a read of the file.
class SettingsPress : public Press {
  protected:
    // The config storage points at the temporary folder, so settings writes land in its
    // settings.toml; the page is opened and painted before each test.
    void SetUp() override {
        Press::SetUp();
        app().config.storage = std::make_shared<FolderStorage>(config.path);
        app().modal.overlay = fresh_overlay(ov::SettingsPage{});
        frame();
    }
    // Presses the control of the painted page (or dialog) with this action.
    void press_control(HitAction wanted) {
        frame();
        std::optional<Point> at;
        for (auto it = h.app.frame.hit_regions.rbegin();
             !at && it != h.app.frame.hit_regions.rend(); ++it)
            if (it->action == wanted)
                at = Point{it->rect.x + it->rect.w / 2.0, it->rect.y + it->rect.h / 2.0};
        ASSERT_TRUE(at) << "control " << wanted.index() << " not painted";
        click(*at);
    }
    // Settles first so a pending write has finished; if nothing was written, the stream opens
    // nothing and the result is empty, as the refused case expects.
    std::string file() {
        h.settle();
        std::ifstream in(config.path + "/settings.toml");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TempFolder config;
};

TEST_F(SettingsPress, ControlsChangeOneSettingEachWithinItsLimits) {
    using Change = std::function<void(Settings&)>;
    using Check = std::function<void(const Settings&)>;
    struct Case {
        const char* what;
        Change before;
        HitAction control;
        Check after;
    };
    const Case cases[] = {
        {"theme", nullptr, chrome::SetTheme{ThemeChoice::Light},
         [](const Settings& s) { EXPECT_EQ(s.theme, "light"); }},
        {"markers", nullptr, chrome::SettingsToggle{SettingKey::ShowMarkers},
         [](const Settings& s) { EXPECT_TRUE(s.show_markers); }},
        {"typewriter", nullptr, chrome::SettingsToggle{SettingKey::Typewriter},
         [](const Settings& s) { EXPECT_TRUE(s.typewriter); }},
        {"autosave", nullptr, chrome::SettingsToggle{SettingKey::Autosave},
         [](const Settings& s) { EXPECT_FALSE(s.autosave); }},
        {"accent", nullptr, chrome::AccentSwatch{0x5B9BD5},
         [](const Settings& s) { EXPECT_EQ(s.accent, "#5b9bd5"); }},
        {"font size up", nullptr, chrome::Stepper{1, SettingKey::FontSize},
         [](const Settings& s) { EXPECT_EQ(s.font_size, 19.0f); }},
        {"font size at 48", [](Settings& s) { s.font_size = 48; },
         chrome::Stepper{1, SettingKey::FontSize},
         [](const Settings& s) { EXPECT_EQ(s.font_size, 48.0f); }},
        {"font size at 10", [](Settings& s) { s.font_size = 10; },
         chrome::Stepper{-1, SettingKey::FontSize},
         [](const Settings& s) { EXPECT_EQ(s.font_size, 10.0f); }},
        {"width up", nullptr, chrome::Stepper{1, SettingKey::MaxWidth},
         [](const Settings& s) { EXPECT_EQ(s.max_width, 960.0f); }},
        {"width past 3000 is unlimited", [](Settings& s) { s.max_width = 2980; },
         chrome::Stepper{1, SettingKey::MaxWidth},
         [](const Settings& s) { EXPECT_FALSE(s.max_width); }},
        {"unlimited down is 3000", [](Settings& s) { s.max_width.reset(); },
         chrome::Stepper{-1, SettingKey::MaxWidth},
         [](const Settings& s) { EXPECT_EQ(s.max_width, 3000.0f); }},
        {"unlimited up stays", [](Settings& s) { s.max_width.reset(); },
         chrome::Stepper{1, SettingKey::MaxWidth},
         [](const Settings& s) { EXPECT_FALSE(s.max_width); }},
        {"width at least 240", [](Settings& s) { s.max_width = 260; },
         chrome::Stepper{-1, SettingKey::MaxWidth},
         [](const Settings& s) { EXPECT_EQ(s.max_width, 240.0f); }},
    };
    // Each case installs its starting settings, presses one control, and checks the setting, the
    // runtime flag, the written file and that the page is still open.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Settings s = default_settings();
        if (k.before) k.before(s);
        install_settings(app().config, s);
        // system_light is set after install, so its survival shows a write does not replace the
        // runtime flag.
        app().config.settings.system_light = true;
        press_control(k.control);
        k.after(app().config.settings);
        EXPECT_TRUE(app().config.settings.system_light) << "the runtime flag stays";
        // The file must equal the serialized settings after the change, so the write holds the
        // whole settings, not just the changed key.
        EXPECT_EQ(file(), settings_to_toml(app().config.settings));
        EXPECT_TRUE(app().modal.overlay) << "the page stays open";
    }
}

TEST_F(SettingsPress, AChangeThatWouldNotReadBackIsRefused) {
    Settings s = default_settings();
    // "Ctrl+" is a binding that parse_settings refuses, so any settings holding it cannot be read
    // back.
    s.keymap["bold"] = "Ctrl+";
    install_settings(app().config, s);
    // The expected message is the parse error from reading these settings back.
    const std::string message = parse_settings(settings_to_toml(s)).error();
    // The toggle is refused as a whole: markers stay off, the page shows the message and no file
    // is written.
    press_control(chrome::SettingsToggle{SettingKey::ShowMarkers});
    EXPECT_FALSE(app().config.settings.show_markers);
    EXPECT_EQ(app().modal.overlay->message, message);
    EXPECT_EQ(file(), "");
}

TEST_F(SettingsPress, FontChooserAndShortcutButtons) {
    // The chooser opens for the code font with an empty query and the keys in its field.
    press_control(chrome::OpenFontChooser{SettingKey::CodeFont});
    ASSERT_TRUE(app().modal.overlay);
    const auto* chooser = std::get_if<ov::ChooseFont>(&app().modal.overlay->kind);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->key, SettingKey::CodeFont);
    EXPECT_EQ(app().modal.overlay->query, "");
    EXPECT_TRUE(app().modal.overlay->has_focus);

    // Each shortcut button needs a fresh ChangeShortcut dialog for "bold": Clear sets the binding
    // to "", and Reset sets the command's default shortcut.
    app().modal.overlay = fresh_overlay(ov::ChangeShortcut{"bold"});
    press_control(chrome::ClearShortcut{});
    EXPECT_EQ(app().config.settings.keymap.at("bold"), "");
    app().modal.overlay = fresh_overlay(ov::ChangeShortcut{"bold"});
    press_control(chrome::ResetShortcut{});
    EXPECT_EQ(app().config.settings.keymap.at("bold"), command_by_id("bold")->default_shortcut);

    // Cancel closes the dialog.
    app().modal.overlay = fresh_overlay(ov::ChangeShortcut{"bold"});
    // The Escape dialog action is the Cancel button and closes the dialog.
    press_control(chrome::DialogButton{DialogAction::Escape});
    EXPECT_FALSE(app().modal.overlay);

    // Without the capture dialog the buttons do nothing.
    app().config.settings.keymap.clear();
    app().modal.overlay = fresh_overlay(ov::KeyboardShortcuts{});
    frame();
    click(push_on_top(Rect{500, 300, 40, 30}, chrome::ClearShortcut{}));
    EXPECT_TRUE(app().config.settings.keymap.empty());
}

}  // namespace
}  // namespace tsry::mouse_test
