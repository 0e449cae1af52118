// label: workspace_shell
// The folder tree and outline panels: which rows fit and are listed, the
// clamped scroll, the buttons of each state, the regions a press finds, the
// current heading and the outline's placeholder.
#include "ui/paint/panels.h"

#include <gtest/gtest.h>

#include "support/document_text.h"
#include "support/shell_harness.h"
#include "ui/documents/documents.h"
#include "ui/paint/frame.h"

namespace tsry {
namespace {

struct Panels : ::testing::Test {
    void SetUp() override {
        h.open_window();
        redraw(h.app, h.loop);  // sizes the canvas
    }
    ShellHarness h;
    App& app() { return h.app; }

    // A workspace whose root lists count files (set directly: the panels
    // read only the state).
    void workspace(size_t count) {
        app().workspace.workspace_root = "/ws";
        std::vector<FolderEntry> entries;
        for (size_t i = 0; i < count; ++i)
            entries.push_back({"f" + std::to_string(i) + ".md", false});
        app().workspace.folder_listings["."] = std::move(entries);
    }

    // The frame's layout of the window with a pane area content_height
    // high (the bars take 30 and 28), prepared for the panels.
    FrameLayout prepare(uint32_t content_height) {
        const FrameLayout f = frame_layout(app(), app().screen.canvas.width, content_height + 58,
                                           app().screen.scale, false);
        prepare_panels(app().frame, app().workspace, f);
        return f;
    }
    void paint_tree(uint32_t content_height) {
        begin_frame_hits(app().frame);
        const FrameLayout f = prepare(content_height);
        ASSERT_TRUE(f.tree_rect);
        DrawContext c = draw_context(app().screen, app().frame, app().modal, app().config.settings,
                                     app().input, palette_for(app().config.settings));
        paint_tree_panel(app(), c, *f.tree_rect);
    }
    void paint_outline(uint32_t content_height) {
        begin_frame_hits(app().frame);
        const FrameLayout f = prepare(content_height);
        ASSERT_TRUE(f.outline_rect);
        DrawContext c = draw_context(app().screen, app().frame, app().modal, app().config.settings,
                                     app().input, palette_for(app().config.settings));
        paint_outline_panel(app(), c, *f.outline_rect);
    }

    template <class A>
    std::vector<A> regions() const {
        std::vector<A> out;
        for (const HitRegion& r : app_const().frame.hit_regions)
            if (const A* a = std::get_if<A>(&r.action)) out.push_back(*a);
        return out;
    }
    std::vector<CommandKind> buttons() const {
        std::vector<CommandKind> out;
        for (const auto& r : regions<hit::RunCommand>()) out.push_back(r.kind);
        return out;
    }
    const App& app_const() const { return h.app; }

    void set_text(std::string_view text) { tsry::set_text(*active_document(app().tabs), text); }
};

// Room for exactly n rows of 28 pixels below the tree's header.
uint32_t room_for(uint32_t rows, uint32_t reserve = 0) {
    return 76 + reserve + rows * 28 + 5;
}

TEST_F(Panels, TreeListsTheRowsThatFitFromItsClampedScroll) {
    struct Case {
        const char* what;
        size_t files;
        uint32_t content_height;
        uint64_t scroll;
        uint64_t clamped;
        size_t rows;
    };
    const Case cases[] = {
        {"scroll 95 of 100 with room for 10", 100, room_for(10), 95, 90, 10},
        {"everything fits", 5, room_for(10), 3, 0, 5},
        {"too low for one row", 100, 40, 0, 0, 1},
        {"a scale-free zero height", 100, 0, 50, 50, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        workspace(k.files);
        app().workspace.tree_scroll = k.scroll;
        paint_tree(k.content_height);
        EXPECT_EQ(app().workspace.tree_scroll, k.clamped);
        const auto rows = regions<hit::TreeEntry>();
        ASSERT_EQ(rows.size(), k.rows);
        EXPECT_EQ(rows.front().path, "f" + std::to_string(k.clamped) + ".md");
    }
}

TEST_F(Panels, SelectionTakesTheBottomForRenameAndDelete) {
    workspace(100);
    paint_tree(room_for(10));
    EXPECT_EQ(regions<hit::TreeEntry>().size(), 10u);
    EXPECT_EQ(buttons(),
              (std::vector<CommandKind>{CommandKind::CreateFile, CommandKind::CreateFolder,
                                        CommandKind::OpenFolder}));
    app().workspace.selected_entry = "f3.md";
    paint_tree(room_for(10));
    EXPECT_EQ(regions<hit::TreeEntry>().size(), 8u);  // 44 pixels taken: 1.57 rows
    EXPECT_EQ(buttons(),
              (std::vector<CommandKind>{CommandKind::CreateFile, CommandKind::CreateFolder,
                                        CommandKind::OpenFolder, CommandKind::RenameFile,
                                        CommandKind::DeleteFile}));
}

TEST_F(Panels, TreeRowsCarryTheirPathsFoldersAndDepths) {
    workspace(0);
    auto& w = app().workspace;
    w.folder_listings["."] = {{"a", true}, {"b", true}, {"c.md", false}};
    w.folder_listings["a"] = {{"a/x.md", false}};
    w.expanded_folders.insert("a");
    paint_tree(room_for(10));
    const auto rows = regions<hit::TreeEntry>();
    EXPECT_EQ(rows, (std::vector<hit::TreeEntry>{
                        {"a", true}, {"a/x.md", false}, {"b", true}, {"c.md", false}}));
    // The resize strip straddles the panel's right edge, on top of the rows.
    const HitRegion& last = app().frame.hit_regions.back();
    EXPECT_TRUE(std::holds_alternative<hit::ResizeTree>(last.action));
    EXPECT_EQ(last.rect, (Rect{215, 30, 6, room_for(10)}));
    EXPECT_EQ(app().frame.tree_rect, (Rect{0, 30, 218, room_for(10)}));
}

TEST_F(Panels, WithoutWorkspaceTheTreeOffersToOpenSomething) {
    paint_tree(600);
    EXPECT_EQ(buttons(),
              (std::vector<CommandKind>{CommandKind::OpenFolder, CommandKind::OpenFile}));
    app().workspace.recent_folders = {"/old"};
    paint_tree(600);
    EXPECT_EQ(buttons(), (std::vector<CommandKind>{CommandKind::OpenFolder, CommandKind::OpenFile,
                                                   CommandKind::Recent}));
    EXPECT_TRUE(regions<hit::TreeEntry>().empty());
    EXPECT_EQ(regions<hit::ResizeTree>().size(), 1u);
}

TEST_F(Panels, OutlineListsHeadingsAndSkipsCollapsedSections) {
    set_text("# One\ntext\n## Two\n## Three\n# Four\n");
    paint_outline(600);
    std::vector<uint64_t> lines;
    for (const auto& e : regions<hit::OutlineEntry>()) lines.push_back(e.line);
    // Two regions per row: the row, then its arrow on top.
    EXPECT_EQ(lines, (std::vector<uint64_t>{0, 0, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(regions<hit::ResizeOutline>().size(), 1u);

    app().workspace.collapsed_headings = {0};
    paint_outline(600);
    lines.clear();
    for (const auto& e : regions<hit::OutlineEntry>())
        if (e.part == 0) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<uint64_t>{0, 4}));

    // A document whose only heading is collapsed lists it alone.
    set_text("# Only\nbody\nmore\n");
    paint_outline(600);
    EXPECT_EQ(regions<hit::OutlineEntry>().size(), 2u);
}

// A note from Notepad begins with a byte-order mark: its first heading is
// listed; a mark at the start of a later line makes that line no heading.
TEST_F(Panels, OutlineListsTheHeadingAfterAByteOrderMark) {
    set_text("\xEF\xBB\xBF# Title\ntext\n\xEF\xBB\xBF# not a heading\n## Two\n");
    paint_outline(600);
    std::vector<uint64_t> lines;
    for (const auto& e : regions<hit::OutlineEntry>())
        if (e.part == 0) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<uint64_t>{0, 3}));
}

TEST_F(Panels, CurrentHeadingIsTheLastOneAtOrAboveTheCaret) {
    set_text("intro\n# One\n## Two\nbody\n");
    const Palette pal = palette_for(app().config.settings);
    const uint32_t current = selected_fill(pal, pal.panel);
    const int64_t x0 = int64_t{app().screen.canvas.width} - 200;
    auto row_pixel = [&](int row) {  // inside the row, left of its text
        const Framebuffer& fb = app().screen.canvas;
        return fb.pixels.at(size_t(30 + 42 + row * 28 + 14) * fb.width + size_t(x0 + 12));
    };
    Document& d = *active_document(app().tabs);
    for (auto [caret, lit] : std::vector<std::pair<uint64_t, int>>{{0, -1}, {7, 0}, {22, 1}}) {
        d.buffer.cursor = d.buffer.anchor = caret;
        paint_outline(600);
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(row_pixel(row) == current, row == lit) << "caret " << caret << " row " << row;
    }
}

TEST_F(Panels, OutlinePlaceholderLeavesTheEdgeFixed) {
    set_text("no headings here\n");
    paint_outline(600);
    EXPECT_TRUE(regions<hit::OutlineEntry>().empty());
    EXPECT_TRUE(regions<hit::ResizeOutline>().empty());
    EXPECT_TRUE(app().frame.outline_rect.has_value());
}

}  // namespace
}  // namespace tsry
