// label: mouse
// Drags with real layouts: panel widths, split ratios and the scrollbar
// thumb follow the pointer within their limits; a dragged tab lands in a
// tab strip or on a pane edge; pointer moves track the hovered region and
// switch bar menus. The mend: a tab whose document or source pane went
// away during the drag is not dropped.
#include "mouse_fixture.h"
#include "support/entry.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/gui/widgets.h"

namespace tsry::mouse_test {
namespace {

TEST_F(MouseTest, PanelWidthsFollowThePointerBetween130And420) {
    struct Case {
        float scale;
        double x;  // pointer
        float tree;
        float outline;  // window 1280·scale wide
    };
    const Case cases[] = {
        {1.0f, 50, 130, 420},   {1.0f, 300, 300, 420}, {1.0f, 1000, 420, 280},
        {1.0f, 1250, 420, 130}, {2.0f, 600, 300, 420}, {2.0f, 2000, 420, 280},
    };
    // The outline has its edge strip only while it lists headings.
    set_text(doc(), "# Heading\ntext\n");
    for (const Case& k : cases) {
        window().scale = k.scale;
        window().size = {static_cast<uint32_t>(1280 * k.scale),
                         static_cast<uint32_t>(800 * k.scale)};
        frame();
        const auto tree_edge = centre_of<hit::ResizeTree>();
        ASSERT_TRUE(tree_edge);
        press(*tree_edge);
        move({k.x, 400});
        release();
        EXPECT_EQ(app().panels.tree_width, k.tree) << k.x << " at " << k.scale;

        frame();
        const auto outline_edge = centre_of<hit::ResizeOutline>();
        ASSERT_TRUE(outline_edge);
        press(*outline_edge);
        move({k.x, 400});
        release();
        EXPECT_EQ(app().panels.outline_width, k.outline) << k.x << " at " << k.scale;
        app().panels.tree_width = 218;
        app().panels.outline_width = 200;
    }
}

TEST_F(MouseTest, SplitterDragSetsTheRatioWithinItsLimits) {
    struct Case {
        bool down;
        double at;  // fraction of the split's extent where the pointer goes
        float ratio;
    };
    const Case cases[] = {
        {false, 0.3, 0.3f}, {false, 0.05, 0.15f}, {false, 0.99, 0.85f},
        {true, 0.7, 0.7f},  {true, -0.5, 0.15f},
    };
    for (const Case& k : cases) {
        app().tabs.documents.erase(DocumentId{3});
        two_panes(k.down);
        ASSERT_EQ(app().frame.splitters.size(), 1u);
        const Rect b = app().frame.splitters[0].bounds;
        press(*centre_of<hit::Splitter>());
        EXPECT_TRUE(app().input.drag);
        const Point to =
            k.down ? Point{b.x + 10.0, b.y + k.at * b.h} : Point{b.x + k.at * b.w, b.y + 10.0};
        move(to);
        release();
        const auto& split = std::get<SplitPair>(app().tabs.split_tree.node);
        EXPECT_NEAR(split.ratio, k.ratio, 1e-4) << k.down << " " << k.at;
    }
}

TEST_F(MouseTest, ScrollbarPressJumpsAndDragsTheView) {
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "line " + std::to_string(1000 + i) + "\n";  // 10 each
    set_text(doc(), lines);
    frame();
    const auto bar = centre_of<hit::Scrollbar>();
    ASSERT_TRUE(bar);
    const Rect r = doc().view.rect;
    press({bar->x, r.y + r.h / 2.0});
    EXPECT_EQ(doc().view.layout_start, 500u) << "the press jumps at once";
    move({bar->x, r.y + r.h * 0.255});
    EXPECT_EQ(doc().view.layout_start, 250u) << "the start of the line of character 255";
    move({bar->x, r.y - 100.0});
    EXPECT_EQ(doc().view.layout_start, 0u);
    move({bar->x, rect_bottom(r) + 100.0});
    EXPECT_EQ(doc().view.layout_start, 1000u);
    release();
    EXPECT_EQ(doc().buffer.cursor, 0u) << "the caret stays";

    // Inside a long line the view starts at the place itself.
    set_text(doc(), std::string(5000, 'a') + "\nend\n");
    frame();
    press({centre_of<hit::Scrollbar>()->x, doc().view.rect.y + doc().view.rect.h / 2.0});
    release();
    EXPECT_EQ(doc().view.layout_start, 2502u);
}

// Documents 1, 5 and 6 in pane 2 (left), 3 in pane 4 (right).
class TabDrag : public MouseTest {
  protected:
    void SetUp() override {
        MouseTest::SetUp();
        arrange();
    }

    void arrange() {
        for (DocumentId id : {DocumentId{5}, DocumentId{6}}) add_document(id);
        app().tabs.documents.erase(DocumentId{3});
        two_panes();
        find_pane(app().tabs.split_tree, PaneId{2})->tabs = {DocumentId{1}, DocumentId{5},
                                                             DocumentId{6}};
        app().tabs.active_pane = PaneId{2};
        frame();
    }

    Point tab_centre(PaneId pane_id, uint64_t index) {
        auto p = centre_of<hit::SelectTab>(
            [&](const hit::SelectTab& t) { return t.pane_id == pane_id && t.tab == index; });
        EXPECT_TRUE(p) << "tab " << index << " of pane " << pane_id;
        return p.value_or(Point{});
    }

    // The x of slot k of the pane's strip.
    double slot_x(PaneId pane_id, uint64_t k) {
        const Rect R = pane_rect(pane_id);
        const SplitPane& p = pane(pane_id);
        const TabLayout tl = tab_layout(app().screen.scale, p.tabs.size(), p.active, R.w);
        return R.x + double(tl.width) * double(k) + 2;
    }

    void drag(Point from, Point to) {
        press(from);
        move({(from.x + to.x) / 2, (from.y + to.y) / 2});
        move(to);
        release();
    }

    // Every pane with its tabs, in layout order, as document numbers so that
    // the tables below stay short.
    std::vector<std::vector<uint64_t>> tabs() {
        std::vector<PaneRect> panes;
        layout_splits(app().tabs.split_tree, Rect{0, 0, 1000, 1000}, panes);
        std::vector<std::vector<uint64_t>> out;
        for (const PaneRect& p : panes) {
            out.emplace_back();
            for (DocumentId id : pane(p.pane_id).tabs)
                out.back().push_back(static_cast<uint64_t>(id));
        }
        return out;
    }
    using Tabs = std::vector<std::vector<uint64_t>>;
};

TEST_F(TabDrag, DropIntoAStripAtTheNearestSlot) {
    struct Case {
        const char* what;
        PaneId pane;
        uint64_t index;  // the dragged tab
        PaneId target;
        uint64_t slot;
        Tabs after;
        uint64_t active;  // the target's active tab
    };
    const Case cases[] = {
        {"before the other pane's tab", PaneId{2}, 1, PaneId{4}, 0, {{1, 6}, {5, 3}}, 0},
        {"after it", PaneId{2}, 1, PaneId{4}, 1, {{1, 6}, {3, 5}}, 1},
        {"further along its own strip", PaneId{2}, 0, PaneId{2}, 3, {{5, 6, 1}, {3}}, 2},
        {"back in its own place", PaneId{2}, 1, PaneId{2}, 1, {{1, 5, 6}, {3}}, 1},
        {"a pane's only tab, which empties the pane",
         PaneId{4},
         0,
         PaneId{2},
         1,
         {{1, 3, 5, 6}},
         1},
    };
    for (const Case& k : cases) {
        arrange();
        const Rect R = pane_rect(k.target);
        drag(tab_centre(k.pane, k.index), {slot_x(k.target, k.slot), R.y + 10.0});
        EXPECT_EQ(tabs(), k.after) << k.what;
        EXPECT_EQ(app().tabs.active_pane, k.target) << k.what;
        EXPECT_EQ(pane(k.target).active, k.active) << k.what;
    }
}

TEST_F(TabDrag, DropOnAPaneEdgeSplitsThatPane) {
    struct Case {
        const char* what;
        double fx, fy;  // where in the target pane: fractions, or pixels from an edge below
        bool split;     // a new pane appears
        bool down;
        bool before;
    };
    const Case cases[] = {
        {"right edge", 0.97, 0.5, true, false, false},
        {"left edge", 0.03, 0.5, true, false, true},
        {"bottom edge", 0.5, 0.97, true, true, false},
        {"below the toolbar", 0.5, -100, true, true, true},  // 100 px under the pane's top
        {"the middle", 0.5, 0.5, false, false, false},
    };
    for (const Case& k : cases) {
        arrange();
        const Rect P = pane_rect(PaneId{4});
        const double y = k.fy < 0 ? P.y - k.fy : P.y + k.fy * P.h;
        const uint64_t ids = app().tabs.next_id;
        drag(tab_centre(PaneId{2}, 1), {P.x + k.fx * P.w, y});
        if (!k.split) {
            EXPECT_EQ(tabs(), (Tabs{{1, 5, 6}, {3}})) << k.what;
            continue;
        }
        // Pane 4 became a split of itself and the new pane holding 5.
        const PaneId fresh{ids};
        EXPECT_EQ(app().tabs.active_pane, fresh) << k.what;
        EXPECT_EQ(pane(fresh).tabs, std::vector<DocumentId>{DocumentId{5}}) << k.what;
        EXPECT_EQ(pane(PaneId{2}).tabs, (std::vector<DocumentId>{DocumentId{1}, DocumentId{6}}))
            << k.what;
        const auto& root = std::get<SplitPair>(app().tabs.split_tree.node);
        const auto& right = std::get<SplitPair>(root.second->node);
        EXPECT_EQ(right.down, k.down) << k.what;
        const auto& first = std::get<SplitPane>(right.first->node);
        EXPECT_EQ(first.pane_id == fresh, k.before) << k.what;
    }
}

TEST_F(TabDrag, ShortMovesAndOwnEdgesLeaveTabsWhereTheyAre) {
    // Released 7 pixels away: a click, which selected the tab.
    const Point t = tab_centre(PaneId{2}, 2);
    drag(t, {t.x + 4, t.y + 3});
    EXPECT_EQ(tabs(), (Tabs{{1, 5, 6}, {3}}));
    EXPECT_EQ(pane(PaneId{2}).active, 2u);

    // A pane's only tab dropped on its own edge.
    const Rect P = pane_rect(PaneId{4});
    drag(tab_centre(PaneId{4}, 0), {rect_right(P) - 5.0, P.y + P.h / 2.0});
    EXPECT_EQ(tabs(), (Tabs{{1, 5, 6}, {3}}));
    EXPECT_EQ(pane(PaneId{4}).pane_id, PaneId{4});
}

TEST_F(TabDrag, ATabClosedOrMovedAwayDuringTheDragIsNotDropped) {
    const Rect R = pane_rect(PaneId{4});
    // The dragged document closes meanwhile (an outside delete, a key).
    press(tab_centre(PaneId{2}, 1));
    move({slot_x(PaneId{4}, 1), R.y + 10.0});
    close_document(app().tabs, app().modal, app().services, enter(app()).fx(), DocumentId{5},
                   CloseMode::Discard);
    release();
    EXPECT_EQ(tabs(), (Tabs{{1, 6}, {3}}));

    // Its pane closes meanwhile and hands its tabs to the other pane.
    arrange();
    press(tab_centre(PaneId{2}, 1));
    move({slot_x(PaneId{4}, 0), R.y + 10.0});
    app().tabs.active_pane = PaneId{2};
    run_command(app(), CommandKind::CloseSplit, 0);
    frame();
    release();
    EXPECT_EQ(tabs(), (Tabs{{3, 1, 5, 6}}));
}

TEST_F(MouseTest, PointerMovesTrackTheHoveredRegionAndSwitchBarMenus) {
    frame();
    const Point tab = *centre_of<hit::SelectTab>();
    move(tab);
    const auto hovered = app().frame.hovered_region;
    ASSERT_TRUE(hovered);
    EXPECT_TRUE(std::holds_alternative<hit::SelectTab>(app().frame.hit_regions[*hovered].action));
    const Instant first = *app().timers.hover_start;
    later(100);
    move({tab.x + 1, tab.y});
    EXPECT_EQ(app().timers.hover_start, first) << "the same region: the tooltip clock runs on";
    EXPECT_EQ(window().cursor_icons.back(), CursorIcon::Pointer);

    // Into the text area: no region, the text pointer.
    set_text(doc(), "some text\n");
    frame();
    move(point_of(doc(), 2));
    EXPECT_FALSE(app().frame.hovered_region);
    EXPECT_EQ(window().cursor_icons.back(), CursorIcon::Text);
    press(point_of(doc(), 2));
    EXPECT_FALSE(app().timers.hover_start) << "a press hides the tooltip";
    release();

    // Along the menu bar with a bar menu open.
    auto title = [&](uint64_t m) {
        return *chrome_centre<chrome::MenuTitle>(
            [m](const chrome::MenuTitle& t) { return t.menu == m; });
    };
    frame();
    const Point file = title(0), edit = title(1);
    click(file);
    ASSERT_TRUE(app().modal.menu);
    frame();
    move(edit);
    ASSERT_TRUE(app().modal.menu);
    EXPECT_EQ(std::get<BarMenu>(app().modal.menu->origin).index, 1);
    EXPECT_FALSE(app().modal.menu->highlight);

    // A popup menu stays where it is.
    app().modal.menu.reset();
    frame();
    click(point_of(doc(), 2), MouseButton::Right);
    ASSERT_TRUE(app().modal.menu);
    frame();
    move(file);
    EXPECT_TRUE(std::holds_alternative<PopupMenu>(app().modal.menu->origin));
}

}  // namespace
}  // namespace tsry::mouse_test
