// label: frame
// The whole frame on the headless window: painting conventions, the frame's
// layout and side-panel rules, focus mode, the chrome's pixels, tooltips,
// tab-drag feedback, presentation failures, the first frame's work, and the
// mends: panels hidden when they leave no room, the outline reset when the
// active document changes, pane controls kept inside their pane.
#include <gtest/gtest.h>

#include <chrono>

#include "frame_fixture.h"
#include "ui/gui/widgets.h"
#include "ui/paint/chrome.h"
#include "ui/paint/clip.h"
#include "ui/paint/popups.h"

namespace tsry::frame_test {
namespace {

using std::chrono::milliseconds;

// Dark-palette colours, compared exactly against pixels read back with px.
constexpr uint32_t kDarkBg = 0x211E1B;
constexpr uint32_t kDarkPanel = 0x29241F;
constexpr uint32_t kDarkCard = 0x332C25;
constexpr uint32_t kDarkBorder = 0x3C342C;
constexpr uint32_t kAccent = 0xD9AA72;

TEST_F(FrameTest, PaintingConventions) {
    frame();
    struct Case {
        float scale;
        double n;
        uint32_t length;  // n·s
        int32_t offset;   // the same as an offset
    };
    // len and off scale n by s and round half away from zero: 2.5 → 3, 0.5 → 1, 27 × 1.5 = 40.5 →
    // 41, 36 × 1.25 = 45. −0.5 rounds to −1 as an offset, but a length cannot go below 0, and 1e12
    // × 2 saturates at the type's maximum instead of wrapping.
    const Case lengths[] = {
        {1.0f, 2.5, 3, 3},   {1.0f, 0.5, 1, 1},   {1.5f, 27, 41, 41},
        {1.25f, 36, 45, 45}, {1.0f, -0.5, 0, -1}, {2.0f, 1e12, UINT32_MAX, INT32_MAX},
    };
    for (const Case& k : lengths) {
        // The context is rebuilt for each case so the scale set below does not carry over.
        DrawContext c = draw_context(app().screen, app().frame, app().modal, app().config.settings,
                                     app().input, dark_palette(kAccent));
        c.scale = k.scale;
        EXPECT_EQ(len(c, k.n), k.length) << k.n << " at " << k.scale;
        EXPECT_EQ(off(c, k.n), k.offset) << k.n << " at " << k.scale;
    }

    struct Box {
        float scale;
        float size;
        int64_t usable;
        uint32_t width;   // usable + 2, at least 3
        uint32_t height;  // ceil(1.5 × size × s)
        int32_t band_top;
        int64_t band_height;
        int32_t top;  // band top + (band height − box height) / 2, toward zero
    };
    // Traces: 1.5 × 12.5 = 18.75 rounds up to 19, and the top is 100 + (36 − 19) / 2 = 108; at
    // scale 2, 1.5 × 11.5 × 2 = 34.5 gives 35 and 10 + (56 − 35) / 2 = 20. A band 10 high is
    // smaller than the box, so −9 / 2 = −4 puts the top at 96. Usable widths of 0 and −20 both
    // give the 3-pixel minimum.
    const Box boxes[] = {
        {1.0f, 12.5f, 100, 102, 19, 100, 36, 108},
        {1.5f, 13.0f, 0, 3, 30, 0, 30, 0},
        {1.0f, 12.5f, -20, 3, 19, 100, 10, 96},
        {2.0f, 11.5f, 50, 52, 35, 10, 56, 20},
    };
    for (const Box& b : boxes) {
        DrawContext c = draw_context(app().screen, app().frame, app().modal, app().config.settings,
                                     app().input, dark_palette(kAccent));
        c.scale = b.scale;
        // Cleared so that the last damage rectangle is the label's own.
        c.canvas.damage.clear();
        draw_label_in_band(c, "Label", 40, b.band_top, b.band_height, b.usable, b.size, 0xFFFFFF);
        ASSERT_FALSE(c.canvas.damage.empty());
        EXPECT_EQ(c.canvas.damage.back(), (Rect{40, b.top, b.width, b.height}))
            << b.size << " at " << b.scale;
    }
}

TEST_F(FrameTest, LayoutShowsPanelsThatFit) {
    struct Case {
        const char* what;
        uint32_t width;
        float scale;
        float tree, outline;
        uint32_t tree_px, outline_px;
    };
    // Besides the 300·s rule, the window width hides panels: at 800 the outline goes although 382
    // would remain, and at 640 both go. Widths scale and truncate: 218 × 1.5 = 327, and 218.9
    // gives 218. With both at 420, 1140 leaves exactly 300 and keeps both; 700 leaves only 280
    // after the tree alone, so it goes too; at scale 2, 2200 − 1680 = 520 is under 600, so only
    // the outline goes.
    const Case cases[] = {
        {"both fit", 1200, 1.0f, 218, 200, 218, 200},
        {"no outline at 800", 800, 1.0f, 218, 200, 218, 0},
        {"neither at exactly 640", 640, 1.0f, 218, 200, 0, 0},
        {"scaled and truncated", 1200, 1.5f, 218, 200, 327, 0},
        {"truncated, not rounded", 1200, 1.0f, 218.9f, 200, 218, 200},
        // Both at their widest would leave the panes less than 300·s.
        {"outline hidden first", 1100, 1.0f, 420, 420, 420, 0},
        {"then the tree", 700, 1.0f, 420, 420, 0, 0},
        {"exactly 300 left", 1140, 1.0f, 420, 420, 420, 420},
        {"300·s at scale 2", 2200, 2.0f, 420, 420, 840, 0},
    };
    for (const Case& k : cases) {
        app().panels.tree_width = k.tree;
        app().panels.outline_width = k.outline;
        FrameLayout f = frame_layout(app(), k.width, 800, k.scale, false);
        EXPECT_EQ(f.tree_width, k.tree_px) << k.what;
        EXPECT_EQ(f.outline_width, k.outline_px) << k.what;
        // The content starts after the tree and under the menu bar, and takes whatever width the
        // panels leave.
        EXPECT_EQ(f.content, (Rect{int32_t(k.tree_px), int32_t(f.menu_height),
                                   k.width - k.tree_px - k.outline_px, f.content_height}))
            << k.what;
    }
    // With the last argument true every bar and panel drops to 0, so the content fills the window.
    FrameLayout f = frame_layout(app(), 1200, 800, 1.0f, true);
    EXPECT_EQ(f.tree_width + f.outline_width + f.menu_height + f.status_height, 0u);
    EXPECT_EQ(f.content, (Rect{0, 0, 1200, 800}));
}

TEST_F(FrameTest, FocusModeShowsOnlyTheActivePane) {
    split_side_by_side();
    app().tabs.active_pane = PaneId{4};
    // Full screen on the headless window turns on focus mode.
    window().fullscreen = true;
    frame();
    // Only the active pane, 4, is laid out, across the whole 1280 × 800 window.
    ASSERT_EQ(app().frame.pane_rects.size(), 1u);
    EXPECT_EQ(app().frame.pane_rects[0], (PaneRect{PaneId{4}, Rect{0, 0, 1280, 800}}));
    EXPECT_TRUE(app().frame.splitters.empty());
    EXPECT_FALSE(app().frame.tree_rect || app().frame.outline_rect);
    // No tab, splitter, command button or menu title can be hit.
    for (const HitRegion& r : app().frame.hit_regions) {
        EXPECT_FALSE(std::holds_alternative<hit::SelectTab>(r.action));
        EXPECT_FALSE(std::holds_alternative<hit::Splitter>(r.action));
        EXPECT_FALSE(std::holds_alternative<hit::RunCommand>(r.action));
        EXPECT_FALSE(std::holds_alternative<chrome::MenuTitle>(r.action));
    }
    // The whole window is the text area's background: no bars.
    EXPECT_EQ(px(5, 5), kDarkBg);
    EXPECT_EQ(px(600, 790), kDarkBg);
}

TEST_F(FrameTest, ChromePixels) {
    split_side_by_side();
    frame();
    // Menu bar: panel, closed by a border line.
    EXPECT_EQ(px(600, 10), kDarkPanel);
    // Row 29 is the border closing the 30-pixel menu bar, which is why the panes start at y 30.
    EXPECT_EQ(px(600, 29), kDarkBorder);
    // Status bar band: a border line on top of the panel fill.
    EXPECT_EQ(px(600, 800 - 28), kDarkBorder);
    EXPECT_EQ(px(600, 800 - 14), kDarkPanel);
    // The active tab of the focused pane carries the accent strip, the other
    // pane's active tab a border strip; both 2 pixels high.
    Rect left = pane_rect(PaneId{2}), right = pane_rect(PaneId{4});
    EXPECT_EQ(left.y, 30);
    // Pane 2 holds focus here, so its strip is in the accent; rows 0 and 1 of the pane are the
    // strip and row 2 is background.
    EXPECT_EQ(px(left.x + 3, left.y), kAccent);
    EXPECT_EQ(px(left.x + 3, left.y + 1), kAccent);
    EXPECT_EQ(px(left.x + 3, left.y + 2), kDarkBg);
    EXPECT_EQ(px(right.x + 3, right.y), kDarkBorder);
    // The splitter between them, 6 pixels thick in the border colour.
    ASSERT_EQ(app().frame.splitters.size(), 1u);
    Rect g = app().frame.splitters[0].grab;
    // The grab area is 10 wide, wider than the drawn line, which covers at least its columns 2 to
    // 7.
    EXPECT_EQ(g.w, 10u);
    EXPECT_EQ(px(g.x + 2, 400), kDarkBorder);
    EXPECT_EQ(px(g.x + 7, 400), kDarkBorder);
}

TEST_F(FrameTest, ChromePixelsOfTheLightTheme) {
    app().config.settings.theme = "light";
    frame();
    // The panel and border colours change with the light theme, while the accent strip keeps its
    // colour.
    EXPECT_EQ(px(600, 10), 0xF1EDE6u);
    EXPECT_EQ(px(600, 800 - 28), 0xE3DCD2u);
    EXPECT_EQ(px(pane_rect(PaneId{2}).x + 3, 30), kAccent);
}

TEST_F(FrameTest, AltUnderlinesTheMenuAccessKeys) {
    constexpr uint32_t kDarkText = 0xE9E2D6;
    // Evaluates to 21, with integer division of 69 by 4.
    const int64_t row = 3 + 1 + (3 * 23) / 4;  // 3·s + 1·s + 3/4 of the item height
    auto title_rect = [&](uint64_t menu) {
        for (const HitRegion& r : app().frame.hit_regions)
            if (auto* t = std::get_if<chrome::MenuTitle>(&r.action); t && t->menu == menu)
                return r.rect;
        ADD_FAILURE() << "no menu title " << menu;
        return Rect{};
    };
    // The text-coloured run on the underline row inside a title: its first
    // column and length, none when nothing is underlined.
    auto underline = [&](Rect item) -> std::optional<std::pair<int64_t, int64_t>> {
        int64_t first = -1, n = 0;
        for (int64_t x = item.x; x < rect_right(item); ++x)
            if (px(x, row) == kDarkText) {
                if (first < 0) first = x;
                ++n;
            }
        if (first < 0) return std::nullopt;
        return std::pair{first - item.x, n};
    };
    frame();
    const Rect file = title_rect(0), format = title_rect(2);
    // Without Alt held, no title has an underline.
    EXPECT_FALSE(underline(file));
    EXPECT_FALSE(underline(format));

    app().input.modifiers = kModAlt;
    frame();
    DrawContext c = draw_context(app().screen, app().frame, app().modal, app().config.settings,
                                 app().input, dark_palette(kAccent));
    // The title is centred in its item, so the underline starts at the width of the text before
    // the key plus half the spare width, truncated, and is as long as the key letter's width
    // rounded up, at size 13.
    auto expect_under = [&](Rect item, std::string_view title, size_t at) {
        const float tw = text_width(c, title, 13);
        const int64_t x = int64_t(text_width(c, title.substr(0, at), 13) + (item.w - tw) / 2);
        auto u = underline(item);
        ASSERT_TRUE(u) << title;
        EXPECT_EQ(u->first, x) << title;
        EXPECT_EQ(u->second, int64_t(std::ceil(text_width(c, title.substr(at, 1), 13)))) << title;
    };
    expect_under(file, "File", 0);
    // In "Format" the underlined key is the second letter, index 1.
    expect_under(format, "Format", 1);
}

TEST_F(FrameTest, HoverTooltipTexts) {
    const CommandInfo* bold = command_info(CommandKind::Bold, 0);
    struct Case {
        const char* what;
        HitAction action;
        std::optional<std::string> text;
    };
    // Command tips join label and shortcut with a middle dot and three spaces each side, the
    // find-step tips with two. WordCount has no default shortcut, so it shows its label alone, and
    // a tab has no tooltip.
    const std::vector<Case> cases = {
        {"label and shortcut", hit::RunCommand{CommandKind::Bold, 0},
         std::string(bold->label) + "   \u00B7   " + std::string(bold->default_shortcut)},
        {"label alone", hit::RunCommand{CommandKind::WordCount, 0}, std::string("Word count")},
        {"menu command", chrome::MenuCommand{CommandKind::Bold, 0},
         std::string(bold->label) + "   \u00B7   " + std::string(bold->default_shortcut)},
        {"heading menu", chrome::HeadingMenu{}, std::string("Heading level")},
        {"match case", chrome::MatchCase{}, std::string("Match case")},
        {"previous", chrome::FindStep{-1}, std::string("Previous match  \u00B7  Shift+Enter")},
        {"next", chrome::FindStep{1}, std::string("Next match  \u00B7  Enter")},
        {"a tab has none", hit::SelectTab{PaneId{2}, 0}, std::nullopt},
    };
    // The pointer at (15, 15) lies inside the region {10, 10, 20, 20} pushed for each case.
    app().input.mouse_x = 15;
    app().input.mouse_y = 15;
    for (const Case& k : cases) {
        app().frame.hit_regions.clear();
        push_region(app().frame.hit_regions, Rect{10, 10, 20, 20}, k.action);
        auto tip = hover_tooltip(app());
        ASSERT_EQ(tip.has_value(), k.text.has_value()) << k.what;
        if (!tip) continue;
        EXPECT_EQ(tip->second, *k.text) << k.what;
        EXPECT_EQ(tip->first, (Rect{10, 10, 20, 20}));
    }

    app().frame.hit_regions.clear();
    push_region(app().frame.hit_regions, Rect{10, 10, 20, 20},
                hit::RunCommand{CommandKind::WordCount, 0});
    // A keymap entry gives WordCount a shortcut, which the tooltip then shows.
    app().config.settings.keymap["word_count"] = "Ctrl+Shift+W";
    EXPECT_EQ(hover_tooltip(app())->second, "Word count   \u00B7   Ctrl+Shift+W");
    // The region spans x 10 to 29, so x 30 misses it.
    app().input.mouse_x = 30;  // the right edge is outside
    EXPECT_FALSE(hover_tooltip(app()));
    app().input.mouse_x = 15;

    // A find overlay still allows tooltips; a command palette or an open menu suppresses them.
    app().modal.overlay = fresh_overlay(ov::FindInFile{});
    EXPECT_TRUE(hover_tooltip(app()));
    app().modal.overlay = fresh_overlay(ov::CommandPalette{});
    EXPECT_FALSE(hover_tooltip(app()));
    app().modal.overlay.reset();
    app().modal.menu = OpenMenu{PopupMenu{}, std::nullopt, {}, 0, 0};
    EXPECT_FALSE(hover_tooltip(app()));
}

TEST_F(FrameTest, TooltipPlacement) {
    struct Case {
        const char* what;
        Rect element;
        float width;
        float scale;
        Rect box;
    };
    // The box is the text width plus 10·s on each side, 26·s high, placed 6·s below the element,
    // or above when its bottom would come within 4 of the window's bottom. x is element.x +
    // (element.w − box.w) / 2 toward zero: 100 + (50 − 100) / 2 = 75, and with a 51-wide element
    // 100 + (−49) / 2 = 76. At y 744 the box ends at 744 + 20 + 6 + 26 = 796, exactly 4 above 800;
    // at 745 it moves above, to 745 − 6 − 26 = 713. At scale 2: 120 × 52 at y 132. The edges keep
    // 4 from each side: 1280 − 4 − 100 = 1176.
    const Case cases[] = {
        {"below, centred", {100, 100, 50, 20}, 80, 1, {75, 126, 100, 26}},
        {"above at the bottom", {100, 780, 50, 20}, 80, 1, {75, 748, 100, 26}},
        {"room just enough below", {100, 744, 50, 20}, 80, 1, {75, 770, 100, 26}},
        {"one pixel short", {100, 745, 50, 20}, 80, 1, {75, 713, 100, 26}},
        {"4 from the right edge", {1250, 100, 30, 20}, 80, 1, {1176, 126, 100, 26}},
        {"4 from the left edge", {0, 100, 10, 20}, 80, 1, {4, 126, 100, 26}},
        {"halving toward zero", {100, 100, 51, 20}, 79.5f, 1, {76, 126, 100, 26}},
        {"scaled", {100, 100, 50, 20}, 80, 2, {65, 132, 120, 52}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(tooltip_box(k.element, k.width, k.scale, 1280, 800), k.box) << k.what;
}

TEST_F(FrameTest, TooltipBoxFollows450MillisecondsAfterTheHover) {
    frame();
    // The Settings command's region, found among those of the first frame.
    const HitRegion* settings = nullptr;
    for (const HitRegion& r : app().frame.hit_regions)
        if (auto* run = std::get_if<hit::RunCommand>(&r.action))
            if (run->kind == CommandKind::Settings) settings = &r;
    ASSERT_NE(settings, nullptr);
    const Rect E = settings->rect;
    app().input.mouse_x = E.x + E.w / 2.0;
    app().input.mouse_y = E.y + E.h / 2.0;
    // The status bar button opens its tooltip above itself; the box's middle
    // row holds card pixels once it shows.
    const int64_t row = E.y - 6 - 13;
    auto card_pixels = [&] {
        int n = 0;
        for (int64_t x = 0; x < 1280; ++x) n += px(x, row) == kDarkCard;
        return n;
    };
    const Instant t = now(app().services);
    // hover_start is set from the services' clock so the elapsed time is exactly 449 ms, then 450
    // ms.
    app().timers.hover_start = t - milliseconds(449);
    frame();
    EXPECT_EQ(card_pixels(), 0);
    app().timers.hover_start = t - milliseconds(450);
    frame();
    EXPECT_GT(card_pixels(), 20);
    // The box keeps 4 pixels to the window's right edge.
    for (int64_t x = 1276; x < 1280; ++x) EXPECT_NE(px(x, row), kDarkCard);
    // A hover instant in the future counts as no time; a drag hides it.
    app().timers.hover_start = t + milliseconds(1000);
    frame();
    EXPECT_EQ(card_pixels(), 0);
    app().timers.hover_start = t - milliseconds(5000);
    // Any drag, here a tree-width one, hides the tooltip even long after the hover began.
    app().input.drag = drag::TreeWidth{};
    frame();
    EXPECT_EQ(card_pixels(), 0);
}

class TabDrag : public FrameTest {
  protected:
    // The canvas of a frame with the pointer at (x, y), while the first tab
    // is dragged from (sx, sy) or with no drag.
    std::vector<uint32_t> canvas_at(double x, double y,
                                    std::optional<std::pair<double, double>> start) {
        app().input.mouse_x = x;
        app().input.mouse_y = y;
        // With a start point, document 1 is dragged from pane 2; without one any drag is cleared,
        // and the painted pixels are copied out.
        if (start)
            app().input.drag = drag::MoveTab{DocumentId{1}, PaneId{2}, start->first, start->second};
        else
            app().input.drag.reset();
        frame();
        return app().screen.canvas.pixels;
    }
    // The bounding box of the pixels that differ.
    std::optional<Rect> difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        const uint32_t w = app().screen.canvas.width;
        // The extremes start inverted; x1 stays −1 when no pixel differs.
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = -1, y1 = -1;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                // A flat index is split into column and row by the canvas width.
                int64_t x = int64_t(i % w), y = int64_t(i / w);
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        if (x1 < 0) return std::nullopt;
        return Rect{int32_t(x0), int32_t(y0), uint32_t(x1 - x0 + 1), uint32_t(y1 - y0 + 1)};
    }
};

TEST_F(TabDrag, FeedbackStartsPastEightPixels) {
    frame();
    const Rect P = pane_rect(PaneId{2});
    const double sx = P.x + 300.0, sy = P.y + 200.0;
    struct Case {
        double dx, dy;
        bool shown;
    };
    // Feedback shows once |dx| + |dy| exceeds 8: 5 + 3 = 8 and 8 + 0 show nothing, while 5 + 4 = 9
    // and 0 + 9 do.
    const Case cases[] = {{5, 3, false}, {5, 4, true}, {-8, 0, false}, {0, -9, true}};
    for (const Case& k : cases) {
        // Each case compares a frame without a drag against one with the same pointer, so only the
        // drag feedback can differ.
        auto plain = canvas_at(sx + k.dx, sy + k.dy, std::nullopt);
        auto dragged = canvas_at(sx + k.dx, sy + k.dy, std::pair{sx, sy});
        EXPECT_EQ(difference(plain, dragged).has_value(), k.shown) << k.dx << "," << k.dy;
    }
}

TEST_F(TabDrag, NoDropBarInTheMiddleOfAPane) {
    frame();
    const Rect P = pane_rect(PaneId{2});
    const double x = P.x + P.w / 2.0, y = P.y + P.h / 2.0;
    auto plain = canvas_at(x, y, std::nullopt);
    auto dragged = canvas_at(x, y, std::pair{x - 40, y - 40});
    auto diff = difference(plain, dragged);
    ASSERT_TRUE(diff);
    // Only the ghost and its shadow changed: 160 × 30 around the pointer
    // plus the shadow's 9 layers of 2 pixels and its 5-pixel drop.
    const Rect ghost_area{int32_t(x) - 80 - 18, int32_t(y) - 15 - 18 + 5, 160 + 36, 30 + 36};
    EXPECT_TRUE(lies_inside(ghost_area, *diff));

    // Near the right edge the bar lies along that edge; near the top, in
    // the tab strip, the insertion marker shows instead of a bar.
    canvas_at(rect_right(P) - 20.0, y, std::pair{x, y});
    // With the pointer 20 in from the right edge at mid-height, an accent bar covers the column 3
    // in from that edge.
    EXPECT_EQ(px(rect_right(P) - 3, P.y + 100), kAccent);
    canvas_at(rect_right(P) - 20.0, P.y + 20.0, std::pair{x, y});
    // With the pointer 20 below the pane top, in the tab strip, that edge column further down is
    // not the accent.
    EXPECT_NE(px(rect_right(P) - 3, P.y + 300), kAccent);
}

TEST_F(FrameTest, PresentationFailureGoesToTheStatusLine) {
    app().status = "Saved";
    // The headless presenter fails its presents while this flag is set.
    h.loop.presenter->fail = true;
    frame();
    // The error replaces the earlier status.
    EXPECT_EQ(app().status, "Render failed: presenter unavailable");
    // The frame still counts as the first one done, and its hit regions and pane rects are kept,
    // so input keeps working.
    EXPECT_TRUE(app().first_frame_done);
    EXPECT_FALSE(app().frame.hit_regions.empty());
    EXPECT_EQ(app().frame.pane_rects.size(), 1u);
    h.loop.presenter->fail = false;
    frame();
    // Only the successful present is recorded.
    EXPECT_EQ(h.loop.presenter->presented.size(), 1u);
}

// A presenter that lets the frame paint into its own pixels.
class InPlacePresenter final : public Presenter {
  public:
    std::vector<uint32_t> pixels;
    PhysicalSize current;
    int presents = 0;
    PhysicalSize size() const override { return current; }
    Status<PlatformError> resize(uint32_t w, uint32_t h) override {
        // Resizing replaces the pixels with w × h zeros, so any span handed out earlier no longer
        // points at them.
        current = {w, h};
        pixels.assign(size_t{w} * h, 0);
        return ok_unit();
    }
    // buffer and paint_target hand out the same storage, which lets the frame paint straight into
    // it.
    std::span<uint32_t> buffer() override { return pixels; }
    std::span<uint32_t> paint_target() override { return pixels; }
    Status<PlatformError> present(std::span<const PresentRect>) override {
        ++presents;
        return ok_unit();
    }
};

TEST_F(FrameTest, FramePaintsIntoThePresentersOwnPixels) {
    auto owned = std::make_unique<InPlacePresenter>();
    InPlacePresenter& p = *owned;
    app().screen.surface = std::move(owned);
    frame();
    const Framebuffer& fb = app().screen.canvas;
    // The canvas points into the presenter's pixels and keeps none of its own.
    EXPECT_EQ(fb.in_place, p.pixels.data());
    EXPECT_TRUE(fb.pixels.empty());
    EXPECT_EQ(p.presents, 1);
    // Row 786 is 14 above the bottom, inside the 28-pixel status bar; row 600 at x 640 is text
    // background.
    EXPECT_EQ(p.pixels[size_t{786} * 1280 + 600], kDarkPanel);  // the status bar
    EXPECT_EQ(p.pixels[size_t{600} * 1280 + 640], kDarkBg);

    window().size = {900, 700};
    // The resize reallocates the presenter's pixels and the canvas follows the new storage.
    frame();
    EXPECT_EQ(p.pixels.size(), 900u * 700u);
    EXPECT_EQ(fb.in_place, p.pixels.data());
    EXPECT_EQ(p.pixels[size_t{700 - 14} * 900 + 450], kDarkPanel);

    // Without a presenter the canvas has pixels of its own again.
    app().screen.surface.reset();
    // Without a surface the canvas allocates its own 900 × 700 pixels.
    frame();
    EXPECT_EQ(fb.in_place, nullptr);
    EXPECT_EQ(fb.pixels.size(), 900u * 700u);
    EXPECT_EQ(px(450, 700 - 14), kDarkPanel);
}

TEST_F(FrameTest, MinimisedWindowPaintsNothingAndTheFirstFrameWaits) {
    // A 0 × 0 window, as a minimised one reports, gets no frame painted.
    window().size = {0, 0};
    frame();
    EXPECT_TRUE(h.loop.presenter->presented.empty());
    EXPECT_FALSE(app().first_frame_done);
    // The start-up tasks wait for the first frame that is actually painted.
    EXPECT_TRUE(h.services.tasks.empty());
    window().size = {1280, 800};
    frame();
    EXPECT_TRUE(app().first_frame_done);
    // The first painted frame queues two tasks; later frames queue no more.
    EXPECT_EQ(h.services.tasks.size(), 2u);
    frame();
    EXPECT_EQ(h.services.tasks.size(), 2u);
}

TEST_F(FrameTest, FirstFrameStartsTheFontAndConfigurationThreads) {
    frame();
    // Running the two tasks from the first frame posts their results to the message queue.
    ASSERT_EQ(h.services.tasks.size(), 2u);
    h.services.run_tasks();
    bool fonts = false, config = false;
    std::vector<size_t> order;
    for (AppMessage& m : h.messages.take_all()) {
        order.push_back(m.index());
        // Fonts count only when the loaded list holds at least one face.
        if (auto* f = std::get_if<msg::SystemFontsLoaded>(&m)) fonts = !f->fonts.faces.empty();
        config = config || std::holds_alternative<msg::ConfigLoaded>(m);
    }
    EXPECT_TRUE(fonts);
    EXPECT_TRUE(config);
}

TEST_F(FrameTest, OutlineStartsAfreshWhenTheActiveDocumentChanges) {
    set_text(doc(DocumentId{1}), "# a\n\n\n\n## b\n\n\n\n\n## c\ntext\n");
    frame();
    WorkspaceState& p = app().workspace;
    p.outline_scroll = 4;
    p.collapsed_headings = {0};
    // Repainting the same document keeps a scroll that is on a heading, and the collapsed set.
    frame();
    EXPECT_EQ(p.outline_scroll, 4u);
    EXPECT_EQ(p.collapsed_headings, (std::set<uint64_t>{0}));

    // A scroll line between headings moves to the heading before it.
    p.outline_scroll = 7;
    frame();
    EXPECT_EQ(p.outline_scroll, 4u);
    p.outline_scroll = 200;
    frame();
    EXPECT_EQ(p.outline_scroll, 9u);

    split_side_by_side();
    set_text(doc(DocumentId{3}), "# other\n");
    // Making pane 4 active switches the outline to document 3, which resets scroll and collapsed
    // headings and records the new document.
    app().tabs.active_pane = PaneId{4};
    frame();
    EXPECT_EQ(p.outline_scroll, 0u);
    EXPECT_TRUE(p.collapsed_headings.empty());
    EXPECT_EQ(p.outline_document, std::optional<DocumentId>(DocumentId{3}));
}

// Every region that reaches into a pane lies wholly inside that pane (the
// splitters' and side panels' grab strips, which belong to the frame,
// straddle two).
void expect_regions_inside_panes(const App& a) {
    for (const HitRegion& r : a.frame.hit_regions)
        if (!std::holds_alternative<hit::Splitter>(r.action) &&
            !std::holds_alternative<hit::ResizeTree>(r.action) &&
            !std::holds_alternative<hit::ResizeOutline>(r.action))
            for (const PaneRect& p : a.frame.pane_rects)
                if (!is_empty(intersect(r.rect, p.rect))) {
                    EXPECT_TRUE(lies_inside(p.rect, r.rect))
                        << "region " << r.rect.x << "," << r.rect.y << " " << r.rect.w << "x"
                        << r.rect.h << " (action " << r.action.index() << ") crosses pane "
                        << p.pane_id;
                }
}

TEST_F(FrameTest, PaneControlsStayInsideTheirPane) {
    struct Case {
        const char* what;
        float ratio;
        bool down;
    };
    const Case cases[] = {
        {"narrow right pane", 0.85f, false},
        {"narrow left pane", 0.15f, false},
        {"short lower pane", 0.85f, true},
    };
    // Each case rebuilds the documents and the split tree from scratch, so nothing from the
    // previous split remains.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        app().tabs.documents.clear();
        app().tabs.documents.emplace(DocumentId{1}, init_document(DocumentId{1}));
        app().tabs.documents.emplace(DocumentId{3}, init_document(DocumentId{3}));
        // The ratios leave one pane small; the last argument stacks the panes instead of placing
        // them side by side.
        app().tabs.split_tree = split_node(pane_node({DocumentId{1}}, PaneId{2}),
                                           pane_node({DocumentId{3}}, PaneId{4}), k.ratio, k.down);
        // A disk version brings up the banner, so its Reload and Save buttons are checked as well.
        for (DocumentId id : {DocumentId{1}, DocumentId{3}})
            doc(id).disk_version = Rope::from_text("on disk");
        for (PaneId pane : {PaneId{2}, PaneId{4}}) {
            app().tabs.active_pane = pane;
            Overlay ov = fresh_overlay(ov::FindReplace{}, "word");
            // One hit, so the find bar has a match to step through.
            ov.items.push_back(OverlayEntry{"", "", act::SearchHit{"", "", 0, 4, 0}});
            app().modal.overlay = std::move(ov);
            // Each pane in turn is made active and painted with the find-and-replace bar in it.
            frame();
            expect_regions_inside_panes(app());
        }
    }
}

TEST_F(FrameTest, BannerAndFindBarActionsCarryTheirPane) {
    // Pane 4 is the wide right pane and is made active, so the banner and find bar are drawn in
    // it.
    split_side_by_side(0.15f);
    doc(DocumentId{3}).disk_version = Rope::from_text("on disk");
    app().tabs.active_pane = PaneId{4};
    app().modal.overlay = fresh_overlay(ov::FindReplace{}, "x");
    frame();
    std::set<CommandKind> banner;
    int replace = 0, steps = 0;
    for (const HitRegion& r : app().frame.hit_regions) {
        if (auto* run = std::get_if<hit::RunCommand>(&r.action)) {
            if (run->kind == CommandKind::Reload || run->kind == CommandKind::Save) {
                EXPECT_EQ(run->pane, std::optional<PaneId>(PaneId{4}));
                banner.insert(run->kind);
            }
        } else if (auto* rp = std::get_if<chrome::Replace>(&r.action)) {
            EXPECT_EQ(rp->pane, std::optional<PaneId>(PaneId{4}));
            ++replace;
        } else if (auto* st = std::get_if<chrome::FindStep>(&r.action)) {
            EXPECT_EQ(st->pane, std::optional<PaneId>(PaneId{4}));
            ++steps;
        }
    }
    // Exactly Reload and Save from the banner, two Replace regions and two FindStep regions, all
    // tied to pane 4.
    EXPECT_EQ(banner.size(), 2u);
    EXPECT_EQ(replace, 2);
    EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace tsry::frame_test
