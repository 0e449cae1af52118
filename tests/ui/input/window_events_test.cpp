// label: input
// Window events: the session deadline, repaints, closing, focus, the wheel,
// IME input, button releases and theme changes.
#include "ui/input/window_events.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "support/entry.h"
#include "ui/overlay/overlay_state.h"

namespace tsry::input_test {
namespace {

// Adds nothing to InputTest; each case feeds one or more window events through h.event and then
// reads the shell's state through app() and window().
class WindowEventsTest : public InputTest {};

TEST_F(WindowEventsTest, ContinuousResizingArmsTheSessionDeadlineOnce) {
    // Five resizes 400 ms apart reach 1.6 s past the first, yet the deadline stays at the first
    // event's time plus 3 s: later resizes must not push it back.
    Instant first = h.loop.clock().now();
    for (int i = 0; i < 5; ++i) {
        h.event(wev::Resized{{uint32_t(1000 + i), 700}});
        h.loop.clock().advance(std::chrono::milliseconds(400));
    }
    EXPECT_EQ(app().timers.session_deadline, first + std::chrono::seconds(3));
}

TEST_F(WindowEventsTest, MovingArmsTheDeadlineWithoutRepaintingResizingRepaints) {
    window().redraw_pending = false;
    // Counts redraw requests rather than reading the pending flag, so a move must add none while a
    // scale change and a resize each add exactly one.
    int redraws = window().redraw_requests;
    h.event(wev::Moved{{10, 20}});
    // The deadline is unset until something arms it, so its being set here shows that a move alone
    // arms it.
    EXPECT_TRUE(app().timers.session_deadline);
    EXPECT_EQ(window().redraw_requests, redraws);
    h.event(wev::ScaleFactorChanged{2.0});
    EXPECT_EQ(window().redraw_requests, redraws + 1);
    h.event(wev::Resized{{900, 600}});
    EXPECT_EQ(window().redraw_requests, redraws + 2);
}

TEST_F(WindowEventsTest, ClosingWithUnsavedEditsAsksFirst) {
    // The typed character leaves an unsaved edit, so the close request opens the UnsavedExit
    // dialog instead of closing.
    type("x");
    h.event(wev::CloseRequested{});
    ASSERT_TRUE(app().modal.overlay);
    EXPECT_TRUE(is_kind<ov::UnsavedExit>(app().modal.overlay->kind));
}

TEST_F(WindowEventsTest, LosingFocusEndsTheDragAndForgetsModifiers) {
    // A drag in progress and Ctrl+Shift held; losing focus must clear both, leaving no drag and a
    // modifier mask of 0.
    app().input.drag = drag::TreeWidth{};
    h.event(wev::ModifiersChanged{kModCtrl | kModShift});
    h.event(wev::Focused{false});
    EXPECT_FALSE(app().input.drag);
    EXPECT_EQ(app().input.modifiers, 0u);
}

TEST_F(WindowEventsTest, OnlyAChangeOfAltRepaintsForTheAccessKeys) {
    int redraws = window().redraw_requests;
    // Ctrl alone changes the modifiers without a repaint; adding Alt to the same mask requests
    // exactly one.
    h.event(wev::ModifiersChanged{kModCtrl});
    EXPECT_EQ(window().redraw_requests, redraws);
    h.event(wev::ModifiersChanged{kModCtrl | kModAlt});
    EXPECT_EQ(window().redraw_requests, redraws + 1);
}

TEST_F(WindowEventsTest, AnyButtonReleaseEndsTheDrag) {
    // Middle, Right and Other each end a drag, not only Left; the drag is set again before each so
    // every button is checked on its own.
    for (MouseButton b : {MouseButton::Middle, MouseButton::Right, MouseButton::Other}) {
        app().input.drag = drag::OutlineWidth{};
        h.event(wev::MouseInput{b, false});
        EXPECT_FALSE(app().input.drag);
    }
}

TEST_F(WindowEventsTest, ATabReleasedWherePressedDoesNotRepaint) {
    // The mouse and the MoveTab drag are set so the release happens where the tab was pressed; the
    // drag ends with no redraw request.
    app().input.mouse_x = 103;
    app().input.mouse_y = 4;
    app().input.drag = drag::MoveTab{DocumentId{1}, PaneId{2}, 100, 0};
    int redraws = window().redraw_requests;
    h.event(wev::MouseInput{MouseButton::Left, false});
    EXPECT_EQ(window().redraw_requests, redraws);
    EXPECT_FALSE(app().input.drag);
}

TEST_F(WindowEventsTest, ASystemThemeChangeRepaintsWithNewTexts) {
    // Seeds one layout line and one cached UI text so the test can see both dropped after the
    // theme change.
    doc().view.lines.emplace_back();
    app().screen.ui_text_cache.emplace("x", TextLayout{});
    h.event(wev::ThemeChanged{true});
    EXPECT_TRUE(app().config.settings.system_light);
    EXPECT_TRUE(app().screen.ui_text_cache.empty());
    EXPECT_TRUE(doc().view.lines.empty());
    EXPECT_TRUE(window().redraw_pending);
    // Only the settings' system_light follows the event; the window's own theme preference is not
    // rewritten.
    EXPECT_EQ(window().theme, ThemePreference::None);  // the window's own preference stays
}

// No hit regions, a 100 by 100 tree rect and the mouse at its centre, so every wheel event scrolls
// the tree unless a case adds a region or an overlay.
class WheelTest : public InputTest {
  public:
    void SetUp() override {
        InputTest::SetUp();
        app().frame.hit_regions.clear();
        app().frame.tree_rect = Rect{0, 0, 100, 100};
        app().input.mouse_x = 50;
        app().input.mouse_y = 50;
    }
    // Rows of a pixel delta at the default 18 px font and scale 1.
    void wheel_rows(double rows) { h.event(wev::MouseWheel{true, 0, -rows * 18.0}); }
};

TEST_F(WheelTest, FractionsAddUpAcrossEvents) {
    std::vector<uint64_t> scroll;
    // At 0.4 rows per event the running total goes 0.4, 0.8, 1.2, 1.6, 2.0, so the whole rows read
    // 0, 0, 1, 1, 2: the fraction carries from one event to the next.
    for (int i = 0; i < 5; ++i) {
        wheel_rows(0.4);
        scroll.push_back(app().workspace.tree_scroll);
    }
    EXPECT_EQ(scroll, (std::vector<uint64_t>{0, 0, 1, 1, 2}));
    for (int i = 0; i < 6; ++i) wheel_rows(i % 2 ? 0.4 : -0.4);  // alternating cancels out
    EXPECT_EQ(app().workspace.tree_scroll, 2u);
    // One notch down takes the scroll from 2 to 5.
    h.event(wev::MouseWheel{false, 0, -1});  // a line delta: three rows per notch
    EXPECT_EQ(app().workspace.tree_scroll, 5u);
    // Five notches up is 15 rows from row 5, clamped at row 0.
    h.event(wev::MouseWheel{false, 0, 5});
    EXPECT_EQ(app().workspace.tree_scroll, 0u);  // never above the first row
}

TEST_F(WheelTest, OneEventMovesAtMostTenThousandSteps) {
    // Saturated to 32 bits, one event would loop and overflow wherever it
    // scrolls.
    h.event(wev::MouseWheel{false, 0, -1e12});
    // A trillion notches is capped at 10000 steps.
    EXPECT_EQ(app().workspace.tree_scroll, 10'000u);
    // Calls wheel_steps directly with its carried remainder: huge or infinite deltas give ±10000,
    // NaN gives 0 and leaves the remainder at 0, and 2.5 gives 2 steps while keeping 0.5 for the
    // next call.
    float remainder = 0;
    EXPECT_EQ(wheel_steps(remainder, 1e300), 10'000);
    EXPECT_EQ(wheel_steps(remainder, -1e300), -10'000);
    EXPECT_EQ(wheel_steps(remainder, std::numeric_limits<double>::infinity()), 10'000);
    EXPECT_EQ(wheel_steps(remainder, std::nan("")), 0);
    EXPECT_EQ(remainder, 0.0f);
    EXPECT_EQ(wheel_steps(remainder, 2.5), 2);
    EXPECT_FLOAT_EQ(remainder, 0.5f);
}

TEST_F(WheelTest, OverAnInactivePanesTabSwitchesThatPanesTab) {
    // Two panes side by side: pane 2 holding document 1, pane 5 holding documents 3 and 4; next_id
    // is set past the ids used here.
    h.app.tabs.documents.emplace(DocumentId{3}, init_document(DocumentId{3}));
    h.app.tabs.documents.emplace(DocumentId{4}, init_document(DocumentId{4}));
    h.app.tabs.split_tree = SplitTree{
        SplitPair(SplitTree{SplitPane{{DocumentId{1}}, PaneId{2}, 0}},
                  SplitTree{SplitPane{{DocumentId{3}, DocumentId{4}}, PaneId{5}, 0}}, 0.5f, false)};
    h.app.tabs.next_id = 6;
    // The mouse at (50, 50) lies inside this 40..70 square, so the wheel lands on pane 5's first
    // tab.
    app().frame.hit_regions.push_back(
        HitRegion{Rect{40, 40, 30, 30}, hit::SelectTab{PaneId{5}, 0}});
    // Pane 5 becomes the active pane and its active tab moves from 0 to 1.
    h.event(wev::MouseWheel{false, 0, -1});  // three rows: still one tab
    EXPECT_EQ(app().tabs.active_pane, PaneId{5});
    EXPECT_EQ(find_pane(app().tabs.split_tree, PaneId{5})->active, 1u);

    // With the palette open its list takes the wheel: 30 rows with 10 visible, so one notch moves
    // top to 3 and pane 5's tab stays put.
    open_overlay(enter(app()).shell(), ov::CommandPalette{});
    app().modal.overlay->items.clear();
    for (int i = 0; i < 30; ++i) app().modal.overlay->items.push_back({"row", "", act::None{}});
    app().modal.overlay->visible_rows = 10;
    h.event(wev::MouseWheel{false, 0, -1});  // the palette scrolls instead
    EXPECT_EQ(app().modal.overlay->top, 3u);
    EXPECT_EQ(find_pane(app().tabs.split_tree, PaneId{5})->active, 1u);
    // A hundred notches clamp top at 20, which is 30 rows minus the 10 shown.
    h.event(wev::MouseWheel{false, 0, -100});
    EXPECT_EQ(app().modal.overlay->top, 20u);
}

TEST_F(WheelTest, TheSettingsPageDoesNotScrollButRepaints) {
    open_overlay(enter(app()).shell(), ov::SettingsPage{});
    app().modal.overlay->top = 0;
    window().redraw_pending = false;
    // Over the settings page the wheel moves neither the overlay's top nor the tree, but still
    // requests a repaint.
    h.event(wev::MouseWheel{false, 0, -1});
    EXPECT_EQ(app().modal.overlay->top, 0u);
    EXPECT_EQ(app().workspace.tree_scroll, 0u);
    EXPECT_TRUE(window().redraw_pending);
}

TEST_F(WheelTest, OverAPaneScrollsItsViewWithoutMovingTheCaret) {
    std::string many;
    for (int i = 0; i < 300; ++i) many += "line\n";
    // 300 lines with the caret at 0; the tree rect is removed so the pane's centre is not taken by
    // the tree.
    set_text(doc(), many, 0);
    app().frame.tree_rect.reset();
    frame();
    Rect pane = app().frame.pane_rects.at(0).rect;
    app().frame.hit_regions.clear();
    app().input.mouse_x = pane.x + pane.w / 2.0;
    app().input.mouse_y = pane.y + pane.h / 2.0;
    // Two notches down move the view's layout_start past 0 while the caret stays at 0.
    h.event(wev::MouseWheel{false, 0, -2});
    EXPECT_GT(doc().view.layout_start, 0u);
    EXPECT_EQ(doc().buffer.cursor, 0u);
}

class ImeTest : public InputTest {};

TEST_F(ImeTest, PreeditThenCommitIntoTheDocumentWithoutPairing) {
    // The preedit is only held for display; the commit clears it and inserts the text as given, so
    // "(" gets no closing partner, and it marks last_edit.
    h.event(wev::ImePreedit{"ni"});
    EXPECT_EQ(app().input.ime_preedit, "ni");
    h.event(wev::ImeCommit{"\u4f60("});
    EXPECT_EQ(app().input.ime_preedit, "");
    EXPECT_EQ(text(), "\u4f60(");
    EXPECT_TRUE(doc().last_edit);
    // A preedit still pending when the IME is disabled is cleared.
    h.event(wev::ImePreedit{"x"});
    h.event(wev::ImeDisabled{});
    EXPECT_EQ(app().input.ime_preedit, "");
}

TEST_F(ImeTest, CommitGoesToAFocusedFieldOrThroughAnUnfocusedFindBar) {
    // A freshly opened palette has the focus, so the commit goes to its query and the document
    // stays empty.
    open_overlay(enter(app()).shell(), ov::CommandPalette{});
    h.event(wev::ImeCommit{"\u65e5"});
    EXPECT_EQ(app().modal.overlay->query, "\u65e5");
    EXPECT_EQ(text(), "");

    open_overlay(enter(app()).shell(), ov::FindInFile{});
    // An unfocused find bar lets the commit through to the document.
    app().modal.overlay->has_focus = false;
    h.event(wev::ImeCommit{"\u672c"});
    EXPECT_EQ(text(), "\u672c");
}

TEST_F(ImeTest, CommitUnderADialogOrTheSettingsPageIsDropped) {
    // The document behind would have its selection replaced unseen.
    for (OverlayKind kind :
         {OverlayKind{ov::SettingsPage{}}, OverlayKind{ov::UnsavedClose{DocumentId{1}}},
          OverlayKind{ov::UnsavedExit{}}, OverlayKind{ov::DeleteEntry{"a.md"}},
          OverlayKind{ov::ChangeShortcut{"save"}}}) {
        // Re-seeds "keep" with a selection before each kind, so one kind's outcome cannot hide
        // another's.
        set_text(doc(), "keep", 0, 4);
        app().modal.overlay = fresh_overlay(kind);
        h.event(wev::ImeCommit{"\u5b57"});
        // The commit is dropped: the text is unchanged and the overlay's query stays empty.
        EXPECT_EQ(text(), "keep") << overlay_kind_value(kind);
        EXPECT_EQ(app().modal.overlay->query, "") << overlay_kind_value(kind);
    }
}

}  // namespace
}  // namespace tsry::input_test
