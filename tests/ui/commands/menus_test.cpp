// label: commands
// The menu popup: its rows and their regions, disabled rows, shortcut
// texts, geometry at the window edges, check marks and the highlight.
#include "ui/paint/menus.h"

#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "ui/commands/menus.h"
#include "ui/gui/palette.h"
#include "ui/paint/frame.h"

namespace tsry::commands_test {
namespace {

// Checks the menu popup that redraw paints: the fixture opens a menu by storing an OpenMenu in
// app().modal.menu and repainting, then reads back the frame's hit regions and the framebuffer's
// pixels. popup_regions takes every region pushed after the first Dismiss region. The first of
// those is the popup's own rect, and each one after it is one command row. The tests compare row
// actions with command_enabled, derive row geometry from 28-pixel rows and 9-pixel separators,
// check how the popup is clamped to the window, and sample pixels to find check marks and the
// highlight fill.
class MenuPopupTest : public CommandsTest {
  public:
    void open(std::span<const MenuItem> items, int32_t x = 20, int32_t y = 30,
              std::optional<size_t> highlight = std::nullopt) {
        // Each call replaces whatever menu was open, so every open() starts over. highlight is the
        // keyboard's row index; nullopt leaves the highlight to the pointer.
        app().modal.menu = OpenMenu{PopupMenu{}, highlight, items, x, y};
        // Regions and pixels only reflect the new menu once a frame has been painted.
        redraw(app(), h.loop);
    }
    // The regions the popup pushed: the popup's own, then one per row.
    std::vector<HitRegion> popup_regions() {
        const auto& all = app().frame.hit_regions;
        // The scan stops at the first Dismiss region and treats everything after it as the
        // popup's, so any region pushed after the popup would be counted as a row.
        for (size_t i = 0; i < all.size(); ++i) {
            if (std::holds_alternative<chrome::Dismiss>(all[i].action))
                return {all.begin() + static_cast<long>(i) + 1, all.end()};
        }
        // Without a Dismiss region the test is marked failed but keeps running with an empty list.
        // popup() then throws from at(0) instead of reading garbage.
        ADD_FAILURE() << "no popup painted";
        return {};
    }
    Rect popup() { return popup_regions().at(0).rect; }
    uint32_t px(int64_t x, int64_t y) {
        const Framebuffer& fb = app().screen.canvas;
        // Row-major index y * width + x. at() throws on coordinates outside the canvas rather than
        // reading past it.
        return fb.pixels.at(static_cast<size_t>(y) * fb.width + static_cast<size_t>(x));
    }
    Palette palette() { return palette_for(app().config.settings); }
};

TEST_F(MenuPopupTest, EveryMenuHasARegionPerRowEnabledOrNot) {
    std::vector<std::span<const MenuItem>> lists = {context_menu_items(), tab_menu_items(),
                                                    tree_menu_items(), heading_menu_items()};
    for (const BarMenuInfo& m : menu_bar()) lists.push_back(m.items);
    for (auto items : lists) {
        open(items);
        auto regions = popup_regions();
        size_t rows = 0;
        // Only items with a command get a row region. Items without one, the separators, add
        // height but push nothing.
        for (const MenuItem& it : items) rows += it.command ? 1 : 0;
        // One extra region for the popup's own rect at index 0.
        ASSERT_EQ(regions.size(), rows + 1);
        size_t r = 1;
        for (const MenuItem& it : items) {
            if (!it.command) continue;
            const HitAction& action = regions[r++].action;
            // The expected action comes from the same command_enabled check on the fixture's
            // current state, so the test holds for every menu whatever is selected.
            if (command_enabled(app().tabs, app().workspace, it.command->kind))
                EXPECT_EQ(action,
                          HitAction(chrome::MenuCommand{it.command->kind, it.command->level}));
            else
                EXPECT_TRUE(std::holds_alternative<chrome::Absorb>(action));
        }
    }
}

TEST_F(MenuPopupTest, DisabledRowsAbsorbAndTurnMenuCommandsOnceEnabled) {
    // With nothing selected, Cut is disabled, so its region absorbs the click instead of carrying
    // a MenuCommand.
    open(menu_bar()[1].items);  // Edit: Cut is row 3, Copy row 4
    auto regions = popup_regions();
    EXPECT_TRUE(std::holds_alternative<chrome::Absorb>(regions[3].action));
    // Selecting 0..4 of "word" enables Cut. The menu must be reopened so that a new frame reflects
    // the change.
    set_text(doc(), "word", 0, 4);
    open(menu_bar()[1].items);
    regions = popup_regions();
    EXPECT_EQ(regions[3].action, HitAction(chrome::MenuCommand{CommandKind::Cut, 0}));
}

TEST_F(MenuPopupTest, RowGeometry) {
    open(menu_bar()[0].items, 20, 30);  // File: 14 rows, 5 separators
    Rect p = popup();
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 30);
    // 10 + 14 * 28 + 5 * 9 = 10 + 392 + 45 = 447: padding, then 28 pixels per row and 9 per
    // separator.
    EXPECT_EQ(p.h, 10u + 14 * 28 + 5 * 9);
    auto regions = popup_regions();
    // The first row sits 4 pixels in and 5 down from the popup corner (20,30), giving (24,35). It
    // is 8 narrower than the popup and one row high.
    EXPECT_EQ(regions[1].rect, (Rect{24, 35, p.w - 8, 28}));
    // Region 6 is the sixth row. Five rows and one separator lie above it: 35 + 140 + 9 = 184.
    EXPECT_EQ(regions[6].rect.y, 35 + 5 * 28 + 9);  // Save, after one separator
}

TEST_F(MenuPopupTest, APopupIsTwoHundredWideUnlessItsTextsNeedMore) {
    static const MenuItem rows[] = {MenuItem{CommandRef{CommandKind::WordCount, 0}}};
    open(rows);
    // One short row at scale 1 gives the minimum width of 200.
    EXPECT_EQ(popup().w, 200u);
    h.app.screen.scale_override = 2.0f;
    open(rows);
    // scale_override of 2 doubles the width to 400, so the minimum is in unscaled units.
    EXPECT_EQ(popup().w, 400u);
    h.app.screen.scale_override.reset();
    // A binding long enough that its shortcut text cannot fit in 200 pixels. Only "wider than 200"
    // is asserted, not an exact width.
    app().config.settings.keymap["word_count"] = "Ctrl+Shift+Alt+F12 Ctrl+Shift+Alt+F12";
    open(rows);
    EXPECT_GT(popup().w, 200u);  // a long shortcut widens it
}

TEST_F(MenuPopupTest, APopupStaysInsideTheWindow) {
    // Asked for near the bottom-right corner, the popup is pushed left and up. The expectations
    // put its far edges 4 pixels inside a 1280 by 800 window.
    open(menu_bar()[0].items, 1270, 790);
    Rect p = popup();
    EXPECT_EQ(int64_t{p.x} + p.w, 1280 - 4);
    EXPECT_EQ(int64_t{p.y} + p.h, 800 - 4);
    window().size = {150, 800};
    // In a 150-wide window this menu cannot fit to the right of x=100. It moves to x=0 and stops
    // there instead of going negative.
    open(menu_bar()[4].items, 100, 0);
    EXPECT_EQ(popup().x, 0);
    // Negative positions are clamped to 0 on both axes.
    open(menu_bar()[4].items, -50, -20);
    EXPECT_EQ(popup().x, 0);
    EXPECT_EQ(popup().y, 0);
}

TEST_F(MenuPopupTest, ShortcutTexts) {
    MenuItem save{CommandRef{CommandKind::Save, 0}};
    MenuItem heading{CommandRef{CommandKind::Heading, 3}};
    // Save uses the default binding. Heading with level 3 yields Ctrl+3, so the command's level
    // picks the binding.
    EXPECT_EQ(menu_shortcut_text(app().config.settings.keymap, save), "Ctrl+S");
    EXPECT_EQ(menu_shortcut_text(app().config.settings.keymap, heading), "Ctrl+3");
    app().config.settings.keymap["save"] = "F9";
    EXPECT_EQ(menu_shortcut_text(app().config.settings.keymap, save), "F9");
    // An empty binding yields no shortcut text, and so does an item with no command.
    app().config.settings.keymap["save"] = "";
    EXPECT_EQ(menu_shortcut_text(app().config.settings.keymap, save), "");
    EXPECT_EQ(menu_shortcut_text(app().config.settings.keymap, MenuItem{}), "");
}

// Whether anything is drawn in the check-mark column of a row.
bool has_check_mark(MenuPopupTest& t, const Rect& row) {
    // Anything in columns 6 to 23 of the row that differs from the card colour counts. The check
    // finds any drawing there, not a particular glyph.
    uint32_t card = t.palette().card;
    for (int64_t y = row.y; y < row.y + row.h; ++y)
        for (int64_t x = row.x + 6; x < row.x + 24; ++x)
            if (t.px(x, y) != card) return true;
    return false;
}

TEST_F(MenuPopupTest, ToggleRowsShowACheckMarkWhileOn) {
    open(menu_bar()[3].items);  // View
    auto regions = popup_regions();
    EXPECT_TRUE(has_check_mark(*this, regions[1].rect));   // folder tree shown
    EXPECT_FALSE(has_check_mark(*this, regions[3].rect));  // markers off
    EXPECT_FALSE(has_check_mark(*this, regions[4].rect));  // not in focus mode
    // The tree flag is cleared and set again around the resize, so it ends on while the window is
    // too narrow for the panel.
    app().panels.show_tree = false;
    app().config.settings.show_markers = true;
    window().size = {500, 800};  // too narrow for the tree panel: the mark follows the flag
    app().panels.show_tree = true;
    open(menu_bar()[3].items);
    regions = popup_regions();
    EXPECT_TRUE(has_check_mark(*this, regions[1].rect));
    EXPECT_TRUE(has_check_mark(*this, regions[3].rect));
}

TEST_F(MenuPopupTest, TheKeyboardHighlightWinsOverThePointer) {
    set_text(doc(), "word", 0, 4);  // Cut and Copy enabled
    const auto edit = menu_bar()[1].items;
    open(edit, 20, 30, 4);  // Copy highlighted from the keyboard
    auto regions = popup_regions();
    Rect cut = regions[3].rect, copy = regions[4].rect;
    // The pointer rests inside Cut: 30 pixels in, and 14 down, half of a 28-pixel row.
    app().input.mouse_x = cut.x + 30;
    app().input.mouse_y = cut.y + 14;
    redraw(app(), h.loop);
    // The expected highlight colour is selected_fill blended over the card background. Pixels are
    // sampled 8 pixels into each row, at mid-height.
    uint32_t lit = selected_fill(palette(), palette().card);
    EXPECT_EQ(px(copy.x + 8, copy.y + 14), lit);
    EXPECT_NE(px(cut.x + 8, cut.y + 14), lit);

    app().modal.menu->highlight.reset();  // without it the pointer's row lights
    // The same pointer position now decides the highlight.
    redraw(app(), h.loop);
    EXPECT_EQ(px(cut.x + 8, cut.y + 14), lit);
    EXPECT_NE(px(copy.x + 8, copy.y + 14), lit);
}

TEST_F(MenuPopupTest, ADisabledRowIsNeverHighlighted) {
    const auto edit = menu_bar()[1].items;
    // Index 3 is Cut. The keyboard highlight points at it, yet with no selection it must keep the
    // card colour.
    open(edit, 20, 30, 3);  // Cut, disabled without a selection
    Rect cut = popup_regions()[3].rect;
    EXPECT_NE(px(cut.x + 8, cut.y + 14), selected_fill(palette(), palette().card));
}

}  // namespace
}  // namespace tsry::commands_test
