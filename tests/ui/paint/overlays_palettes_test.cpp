// label: overlay_lists
// The palettes: geometry (card width, rows that fit), scroll state written
// back, the exact pixels of a selected row and its shortcut chip, the
// "unassigned" chip, status and empty texts, hover and the scrollbar.
#include <gtest/gtest.h>

#include "overlays_fixture.h"
#include "ui/gui/widgets.h"
#include "ui/overlay/overlay_lists.h"

namespace tsry {
namespace {

using overlays_test::OverlayPaint;

TEST(PaletteGeometry, CardWidthRowHeightAndRowsThatFit) {
    const Rect wide{0, 0, 1600, 1000};
    PaletteGeometry g = palette_geometry(ov::CommandPalette{}, 1.0f, wide, 30, 56);
    EXPECT_EQ(g.row_height, 36u);
    EXPECT_EQ(g.card, (Rect{440, 70, 720, 106 + 36 * 10}));
    EXPECT_EQ(g.fit, 10u);

    // Narrower than 760: the window less 40.
    g = palette_geometry(ov::GoToFile{}, 1.0f, Rect{0, 0, 600, 1000}, 0, 3);
    EXPECT_EQ(g.card.w, 560u);
    EXPECT_EQ(g.row_height, 46u);
    EXPECT_EQ(g.card.h, 106u + 3 * 46);

    // Too short for one row: still one.
    g = palette_geometry(ov::GoToFile{}, 1.0f, Rect{0, 0, 800, 150}, 0, 20);
    EXPECT_EQ(g.fit, 1u);
    // No rows keep room for the empty text.
    g = palette_geometry(ov::ChooseFont{}, 1.0f, wide, 0, 0);
    EXPECT_EQ(g.card.h, 106u + 40);
    // The workspace search has its status row.
    g = palette_geometry(ov::SearchWorkspace{}, 1.0f, Rect{0, 0, 800, 400}, 0, 50);
    EXPECT_EQ(g.header, 146u);
    EXPECT_EQ(g.fit, (400u - (40 + 24 + 146)) / 46);
}

TEST(PaletteTexts, MatchCountsAndEmptyLists) {
    EXPECT_EQ(match_count_text(1), "1 match");
    EXPECT_EQ(match_count_text(0), "0 matches");
    EXPECT_EQ(match_count_text(499), "499 matches");
    EXPECT_EQ(match_count_text(500), "500+ matches");
    Overlay o;
    o.kind = ov::SearchWorkspace{};
    EXPECT_EQ(empty_list_text(o), "Type to search");
    o.query = "x";
    EXPECT_EQ(empty_list_text(o), "No matches");
    o.searching = true;
    EXPECT_EQ(empty_list_text(o), "Searching…");
    o.kind = ov::GoToFile{};
    o.searching = false;
    o.query.clear();
    EXPECT_EQ(empty_list_text(o), "No matches");
}

TEST_F(OverlayPaint, PaletteWritesItsScrollStateBack) {
    open(ov::GoToFile{});
    overlay().items.assign(3, OverlayEntry{"a.md", "a.md", act::OpenFile{"a.md", 0}});
    overlay().top = 7;
    paint(1000, 800);
    EXPECT_EQ(overlay().top, 0u);
    EXPECT_EQ(overlay().visible_rows, 10u);
    EXPECT_EQ(regions<hit::OverlayItem>().size(), 3u);

    overlay().items.assign(30, OverlayEntry{"a.md", "a.md", act::OpenFile{"a.md", 0}});
    overlay().top = 25;
    paint(1000, 400);  // (400 − 40 − 24 − 106) / 46 = 5 rows fit
    EXPECT_EQ(overlay().visible_rows, 5u);
    EXPECT_EQ(overlay().top, 25u);
    auto rows = regions<hit::OverlayItem>();
    ASSERT_EQ(rows.size(), 5u);
    std::vector<uint64_t> indices;
    for (const HitRegion& r : hits.hit_regions)
        if (auto* item = std::get_if<hit::OverlayItem>(&r.action)) indices.push_back(item->row);
    EXPECT_EQ(indices, (std::vector<uint64_t>{25, 26, 27, 28, 29}));
    overlay().top = 40;
    paint(1000, 400);
    EXPECT_EQ(overlay().top, 25u);
}

TEST_F(OverlayPaint, SelectedCommandRowAndItsShortcutChipExactPixels) {
    open(ov::CommandPalette{});
    overlay().items = command_rows("", {}, ov::CommandPalette{});
    overlay().selected = 0;
    paint(1000, 800);
    auto rows = regions<hit::OverlayItem>();
    ASSERT_EQ(rows.size(), 10u);
    const Rect r0 = rows[0];
    const Rect r1 = rows[1];
    EXPECT_EQ(r0, (Rect{148, 40 + 92 + 6, 704, 36}));
    const int32_t mid = r0.y + 18;
    // The selected fill left of the label, the card on the next row.
    EXPECT_EQ(px(r0.x + 4, mid), selected_fill(palette, palette.card));
    EXPECT_EQ(px(r1.x + 4, r1.y + 18), palette.card);
    // The chip: right end 10 px inside the row, 6 px below its top, a
    // border line around the field colour.
    const int32_t chip_right = int32_t(rect_right(r0)) - 10;
    EXPECT_EQ(px(chip_right - 1, mid), palette.border);
    EXPECT_EQ(px(chip_right - 3, mid), palette.bg);
    EXPECT_EQ(px(chip_right, mid), selected_fill(palette, palette.card));
    EXPECT_EQ(px(chip_right - 12, r0.y + 6), palette.border);  // its top edge
    EXPECT_EQ(px(chip_right - 12, r0.y + 5), selected_fill(palette, palette.card));
    EXPECT_EQ(px(chip_right - 12, r0.y + 36 - 7), palette.border);  // its bottom edge
}

TEST_F(OverlayPaint, UnboundCommandsShowUnassignedOnlyInTheShortcutsList) {
    // "Word count" has no default shortcut.
    for (bool shortcuts : {false, true}) {
        open(shortcuts ? OverlayKind(ov::KeyboardShortcuts{}) : OverlayKind(ov::CommandPalette{}),
             "word count");
        overlay().items = command_rows("word count", {}, overlay().kind);
        ASSERT_EQ(overlay().items.size(), 1u);
        ASSERT_EQ(overlay().items[0].detail, "");
        paint(1000, 800);
        const Rect r = regions<hit::OverlayItem>().at(0);
        const uint32_t at_chip_edge = px(rect_right(r) - 11, r.y + r.h / 2);
        EXPECT_EQ(at_chip_edge == palette.border, shortcuts);
        // The list has a back button to the settings page.
        bool back = false;
        for (const HitRegion& hr : hits.hit_regions)
            back |= hr.action == HitAction(hit::RunCommand{CommandKind::Settings, 0});
        EXPECT_EQ(back, shortcuts);
    }
}

TEST_F(OverlayPaint, HoveredRowAndScrollbar) {
    open(ov::GoToFile{});
    overlay().items.assign(40, OverlayEntry{"n.md", "dir/n.md", act::OpenFile{"dir/n.md", 0}});
    overlay().selected = 0;
    paint(1000, 800);
    const Rect r2 = regions<hit::OverlayItem>().at(2);
    paint(1000, 800, 1.0f, std::pair{double(r2.x + 30), double(r2.y + 2)});
    EXPECT_EQ(px(r2.x + 4, r2.y + r2.h / 2), hover_fill(palette, palette.card));
    // The thumb at the top of the track, at the card's right edge.
    const Rect card = chrome<chrome::Absorb>().at(0).first;
    const int64_t l0 = regions<hit::OverlayItem>().at(0).y;
    EXPECT_EQ(px(rect_right(card) - 6, l0 + 10), palette.border);
    EXPECT_EQ(px(rect_right(card) - 6, l0 + 10 * 46 - 10), palette.card);
}

// The shadow of a card that covers it skips the layers under the card:
// the frame must come out the same to the pixel, corners included.
TEST_F(OverlayPaint, ACoveredShadowLeavesTheSamePixels) {
    for (float scale : {1.0f, 1.5f, 3.0f}) {
        std::vector<uint32_t> frames[2];
        for (bool covered : {false, true}) {
            resize_framebuffer(fb, 500, 400);
            fill_rect(fb, Rect{0, 0, 500, 400}, palette.bg);
            blend_rect(fb, Rect{0, 0, 500, 400}, 0x000000, 120);
            DrawContext c{fb,    *fonts,  texts, measures, hits,  "Segoe UI",
                          scale, palette, false, true,     false, std::nullopt};
            const Rect card{60, 50, 380, 260};
            draw_shadow(c, card, covered ? ShadowCover::OpaqueCard : ShadowCover::Nothing);
            const uint32_t r = len(c, 9);
            fill_rounded_rect(fb, card, r, mix(palette.text, palette.border, 0.15f, 0.85f));
            fill_rounded_rect(fb, inset(card, 1), len_minus(r, 1), palette.card);
            frames[covered] = fb.pixels;
        }
        EXPECT_TRUE(frames[0] == frames[1]) << scale;
    }
}

TEST_F(OverlayPaint, ClicksBesideAPaletteDismissIt) {
    open(ov::OpenRecent{});
    paint(1000, 800);
    ASSERT_GE(hits.hit_regions.size(), 2u);
    EXPECT_EQ(hits.hit_regions[0].rect, (Rect{0, 0, 1000, 800}));
    EXPECT_EQ(hits.hit_regions[0].action, HitAction(chrome::Dismiss{}));
    // The card itself absorbs.
    EXPECT_EQ(chrome<chrome::Absorb>().size(), 1u);
}

}  // namespace
}  // namespace tsry
