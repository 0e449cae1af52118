// label: canvas
#include "ui/gui/hit_region.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace tsry {
namespace {

// The index of the region hit at (x, y), or none.
std::optional<size_t> hit_index(const std::vector<HitRegion>& regions, double x, double y) {
    // region_at returns a pointer into the vector's own storage, so its distance from data() is
    // the index. The test checks that index rather than the action, because the same action can
    // appear in more than one region.
    const HitRegion* r = region_at(regions, x, y);
    if (r == nullptr) return std::nullopt;
    return static_cast<size_t>(r - regions.data());
}

// Later pushes lie on top, and each rect is half-open: it covers x in [x, x + w) and y in [y, y +
// h). Region 0 holds (99.9, 49.9) but not (100, 20). Region 1 covers 50 to 150 and was pushed
// after region 0, so (60, 60) is 1 and (150, 60) is nothing.
TEST(HitRegion, TopmostContainingRegionWinsWithHalfOpenEdges) {
    std::vector<HitRegion> regions;
    push_region(regions, {0, 0, 100, 100}, hit::OverlayItem{1});             // 0
    push_region(regions, {50, 50, 100, 100}, hit::CloseTab{DocumentId{7}});  // 1, overlaps 0
    // Negative origins work the same way: region 2 spans -20 to -10, so (-15, -15) hits it but
    // (-10, -15) falls on its excluded right edge.
    push_region(regions, {-20, -20, 10, 10}, hit::ResizeTree{});             // 2, off the canvas
    // A zero-width region is never hit, not even at its own origin (300, 10).
    push_region(regions, {300, 0, 0, 50}, hit::ResizeOutline{});             // 3, empty
    // Every comparison with NaN is false, so a NaN coordinate lies inside no region.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x, y;
        std::optional<size_t> want;
    } probes[] = {
        {60, 60, 1},
        {10, 10, 0},
        {0, 0, 0},
        {99.9, 49.9, 0},
        {100, 20, std::nullopt},
        {20, 100, std::nullopt},
        {149.99, 149.99, 1},
        {150, 60, std::nullopt},
        {60, 150, std::nullopt},
        {-15, -15, 2},
        {-10, -15, std::nullopt},
        {300, 10, std::nullopt},
        {nan, 10, std::nullopt},
    };
    for (const auto& p : probes)
        EXPECT_EQ(hit_index(regions, p.x, p.y), p.want) << p.x << "," << p.y;
    // An empty region list gives null, not a dangling pointer.
    EXPECT_EQ(region_at({}, 0, 0), nullptr);
}

// The title was pushed before the whole-window catcher, so at (10, 10) the catcher wins even
// though the title is there. The popup's absorber and its command were pushed after the catcher,
// so they win inside the popup.
TEST(HitRegion, CatcherAboveTheFrameBeatsEverythingBeneathButNotThePopup) {
    // An open menu: a title, then the whole-window catcher, then the popup.
    std::vector<HitRegion> regions;
    push_region(regions, {0, 0, 60, 24}, chrome::MenuTitle{1});
    push_region(regions, {0, 0, 800, 600}, chrome::Dismiss{});
    push_region(regions, {0, 24, 200, 300}, chrome::Absorb{});
    push_region(regions, {4, 30, 192, 24}, chrome::MenuCommand{CommandKind::New, 0});
    EXPECT_EQ(region_at(regions, 10, 10)->action, HitAction{chrome::Dismiss{}});
    EXPECT_EQ(region_at(regions, 10, 40)->action,
              (HitAction{chrome::MenuCommand{CommandKind::New, 0}}));
    EXPECT_EQ(region_at(regions, 10, 200)->action, HitAction{chrome::Absorb{}});
}

// begin_frame_hits must clear both lists; otherwise regions from the last frame would still answer
// clicks in the new one.
TEST(HitRegion, BeginFrameEmptiesRegionsAndPaneRects) {
    FrameHits hits;
    push_region(hits.hit_regions, {0, 0, 5, 5}, hit::TreeEntry{"notes/a.md", false});
    hits.pane_rects.push_back({PaneId{1}, {0, 0, 5, 5}});
    begin_frame_hits(hits);
    EXPECT_TRUE(hits.hit_regions.empty());
    EXPECT_TRUE(hits.pane_rects.empty());
    EXPECT_EQ(region_at(hits.hit_regions, 1, 1), nullptr);
}

// The region actions come first (0-9), then the window's controls in their
// own order (control k at 10 + k).
TEST(HitRegion, ActionAndChromeKindsKeepTheirNumbers) {
    EXPECT_EQ(HitAction{hit::RunCommand{}}.index(), 0u);
    EXPECT_EQ(HitAction{hit::Splitter{}}.index(), 9u);
    const struct {
        HitAction action;
        size_t control;
    } cases[] = {
        {chrome::MenuTitle{}, 0},
        {chrome::DialogButton{DialogAction::Enter}, 5},
        {chrome::SetTheme{ThemeChoice::Light}, 9},
        {chrome::Stepper{-1, SettingKey::FontSize}, 12},
        {chrome::ToggleReplace{}, 17},
    };
    // Control k has variant index 10 + k, so the stepper (control 12) is index 22. With 28
    // alternatives there are 18 controls, and ToggleReplace at 17 is the last.
    for (const auto& c : cases) EXPECT_EQ(c.action.index(), 10 + c.control);
    EXPECT_EQ(std::variant_size_v<HitAction>, 28u);
}

// The fields are popup_painting, menu_open, overlay_open and find_bar, in the order the failure
// message prints them. In these cases an open menu blocks hover unless the popup itself is
// painting. A modal overlay blocks hover unless it is painting or the find bar is open. A menu
// over the find bar still blocks.
TEST(HitRegion, HoverRule) {
    const struct {
        HoverState state;
        bool allowed;
    } cases[] = {
        {{false, false, false, false}, true},  // nothing open
        {{false, true, false, false}, false},  // a menu is open
        {{true, true, false, false}, true},    // painting the menu popup itself
        {{false, false, true, false}, false},  // a modal overlay
        {{true, false, true, false}, true},    // painting that overlay
        {{false, false, true, true}, true},    // the find bar leaves hover on
        {{false, true, true, true}, false},    // a menu over the find bar
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hover_allowed(c.state), c.allowed) << c.state.popup_painting << c.state.menu_open
                                                     << c.state.overlay_open << c.state.find_bar;
    }
    const Rect button{10, 10, 20, 10};
    const HoverState idle;
    // The button spans y 10 to 20 with the bottom edge excluded, so y 19.5 is inside. x 30 is its
    // excluded right edge. No pointer and an open menu both turn hover off, even over the button.
    EXPECT_TRUE(shows_hover(idle, button, std::pair{10.0, 19.5}));
    EXPECT_FALSE(shows_hover(idle, button, std::pair{30.0, 15.0}));
    EXPECT_FALSE(shows_hover(idle, button, std::nullopt));
    EXPECT_FALSE(shows_hover(HoverState{false, true, false, false}, button, std::pair{15.0, 15.0}));
}

}  // namespace
}  // namespace tsry
