// label: e2e
// links: tsry_shell tsry_journey
// Two panes side by side: a tab dragged from one into the other, a tab with
// edits closed without saving them, and the tab reopened from the command
// palette with the note's saved text.
#include <gtest/gtest.h>

#include "support/journey.h"
#include "support/journey_layout.h"
#include "ui/documents/documents.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

// The band of the pane's tab strip.
Rect tab_strip(const PaneRect& pane) {
    return Rect{pane.rect.x, pane.rect.y, pane.rect.w, 36};
}

class PanesAndTabs : public JourneyTest {};

TEST_F(PanesAndTabs, DragATabCloseWithoutSavingAndReopen) {
    // Autosave off: the edit stays unsaved until the tab closes.
    write_file(j.app("settings.toml"), "autosave = false\n");
    write_file(j.work("a.md"), "alpha as saved\n");
    write_file(j.work("b.md"), "beta as saved\n");
    ASSERT_TRUE(j.start({j.work("a.md")})) << j.problem();
    ASSERT_EQ(j.wait_title(titled("a.md")), titled("a.md"));

    // The same steps in the program's own layout show where to click.
    HeadlessLayout layout;
    layout.open_folder(j.work());
    const auto a_row =
        layout.region<hit::TreeEntry>([](const hit::TreeEntry& e) { return e.path == "a.md"; });
    const auto b_row =
        layout.region<hit::TreeEntry>([](const hit::TreeEntry& e) { return e.path == "b.md"; });
    ASSERT_TRUE(a_row && b_row);
    layout.click(centre(*a_row));
    const Spot b = centre(*b_row);
    layout.click(b);
    j.click(b.x, b.y);
    ASSERT_EQ(j.wait_title(titled("b.md")), titled("b.md"));

    // Split right: a second pane with a new note.
    layout.run(CommandKind::SplitRight);
    j.keys({"ctrl+backslash"});
    ASSERT_EQ(j.wait_title(titled("Untitled.md")), titled("Untitled.md"));
    const auto panes = layout.app().frame.pane_rects;
    ASSERT_EQ(panes.size(), 2u);
    const PaneRect left = panes[0].rect.x < panes[1].rect.x ? panes[0] : panes[1];
    const PaneRect right = panes[0].rect.x < panes[1].rect.x ? panes[1] : panes[0];

    // a.md's tab dragged from the left pane onto the right pane's strip.
    const auto a_tab = layout.region<hit::SelectTab>(
        [&](const hit::SelectTab& t) { return t.pane_id == left.pane_id && t.tab == 0; });
    ASSERT_TRUE(a_tab);
    const Spot from = centre(*a_tab);
    const Spot to{right.rect.x + int(right.rect.w) / 2, right.rect.y + 18};
    ASSERT_TRUE(layout.shown(j, tab_strip(right))) << "the window shows no second pane";
    j.drag(from.x, from.y, to.x, to.y);
    layout.drag(from, to);
    EXPECT_EQ(j.wait_title(titled("a.md")), titled("a.md"));
    EXPECT_TRUE(layout.shown(j, tab_strip(left))) << "the left pane's tabs differ";
    EXPECT_TRUE(layout.shown(j, tab_strip(right))) << "the right pane's tabs differ";
    j.screenshot("tab-moved");
    {
        const SplitPane* r = find_pane(layout.app().tabs.split_tree, right.pane_id);
        ASSERT_TRUE(r != nullptr && r->tabs.size() == 2) << "the layout did not move the tab";
    }

    // An edit, then Ctrl+W: the dialog asks; "Don't save" closes the tab
    // and leaves the file as it was.
    j.keys({"ctrl+End"});
    j.type("an edit");
    ASSERT_EQ(j.wait_title("\u25cf " + titled("a.md")), "\u25cf " + titled("a.md"));
    layout.key("End", kModCtrl);
    layout.type("an edit");
    layout.run(CommandKind::CloseTab);
    const auto discard = layout.chrome<chrome::DialogButton>(
        [](const chrome::DialogButton& d) { return d.action == DialogAction::Discard; });
    ASSERT_TRUE(discard) << "the layout shows no unsaved-changes dialog";
    j.keys({"ctrl+w"});
    ASSERT_TRUE(layout.shown(j, *discard)) << "the window shows no unsaved-changes dialog";
    j.screenshot("unsaved-close");
    const Spot no = centre(*discard);
    j.click(no.x, no.y);
    layout.click(no);
    EXPECT_EQ(j.wait_title(titled("Untitled.md")), titled("Untitled.md"));
    EXPECT_EQ(read_file(j.work("a.md")), "alpha as saved\n");

    // Reopened from the palette: the note's saved text, without the edit.
    layout.run(CommandKind::Palette);
    layout.type_in_overlay("Reopen closed tab");
    const auto row =
        layout.region<hit::OverlayItem>([](const hit::OverlayItem& r) { return r.row == 0; });
    ASSERT_TRUE(row);
    j.keys({"ctrl+shift+p"});
    j.type("Reopen closed tab");
    ASSERT_TRUE(layout.shown(j, *row)) << "the palette does not offer the command first";
    j.keys({"Return"});
    layout.key("Enter");
    EXPECT_EQ(j.wait_title(titled("a.md")), titled("a.md"));
    const auto id = active_document_id(layout.app().tabs);
    ASSERT_TRUE(id);
    ASSERT_EQ(layout.doc(*id).buffer.text.to_string(), "alpha as saved\n");
    const Rect text = layout.text_column(*id);
    EXPECT_TRUE(layout.shown(j, text)) << "the reopened tab does not show the saved text";
    EXPECT_TRUE(layout.shown(j, tab_strip(right))) << "the right pane's tabs differ";
    j.screenshot("reopened");
}

}  // namespace
}  // namespace tsry::journey
