// label: e2e
// links: tsry_shell tsry_journey
// What a person may hand the program that it cannot take as it is: a note
// that is not UTF-8, a settings.toml with a wrong value, a workspace with a
// FIFO, a link out of the folder and a 50 MB note, file names that are not
// text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/entry.h"
#include "support/journey.h"
#include "support/journey_layout.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"

namespace tsry::journey {
namespace {

class BadInput : public JourneyTest {};

TEST_F(BadInput, NoteThatIsNotUtf8OpensReadOnly) {
    write_file(j.work("bad.md"), "good line\nbad \xff\xfe line\n");
    ASSERT_TRUE(j.start({j.work("bad.md")})) << j.problem();
    ASSERT_EQ(j.wait_title("bad.md \u2014 Tessary"), "bad.md \u2014 Tessary");
    HeadlessLayout layout;
    EXPECT_TRUE(layout.status_shown(j, "Cannot load bad.md: This file is not UTF-8"))
        << "no load error in the status bar";
    j.screenshot("not-utf8");
    j.type("x");
    j.keys({"ctrl+s"});
    EXPECT_TRUE(
        layout.status_shown(j, "Saving is disabled until the complete UTF-8 file has loaded."))
        << "saving was not refused";
    EXPECT_EQ(read_file(j.work("bad.md")), "good line\nbad \xff\xfe line\n");
}

TEST_F(BadInput, SettingsWithAWrongValueGiveTheDefaults) {
    const std::string wrong = "theme = \"light\"\nfont_size = 500.0\n";
    write_file(j.app("settings.toml"), wrong);
    ASSERT_TRUE(j.start()) << j.problem();
    HeadlessLayout layout;
    EXPECT_TRUE(layout.status_shown(j, "Settings error: Font size must be between 10 and 48"))
        << "no settings error in the status bar";
    j.screenshot("settings-error");
    // The defaults: the dark theme, not the file's light one; the file stays
    // as the person wrote it.
    const Picture p = j.grab();
    EXPECT_EQ(p.at(p.width / 2, p.height / 2), layout.picture().at(p.width / 2, p.height / 2));
    EXPECT_EQ(read_file(j.app("settings.toml")), wrong);
}

TEST_F(BadInput, WorkspaceWithAFifoALinkOutAndABigNote) {
    j.dir.make_folder("outside");
    write_file(j.dir.at("outside/secret.md"), "outside the workspace\n");
    ASSERT_EQ(::mkfifo(j.work("pipe.md").c_str(), 0644), 0);
    j.dir.link(j.dir.at("outside/secret.md"), "work/escape.md");
    write_file(j.work("small.md"), "# Small\n");
    {
        std::string line = "a line of the big note, long enough to fill it quickly\n";
        std::string big;
        big.reserve(50u << 20);
        while (big.size() < (50u << 20)) big += line;
        write_file(j.work("big.md"), big);
    }
    ASSERT_TRUE(j.start()) << j.problem();
    j.answer_dialog(j.work());
    j.keys({"ctrl+o"});

    // The tree lists the folder as the program's own layout does.
    HeadlessLayout layout;
    layout.open_folder(j.work());
    const auto big_row =
        layout.region<hit::TreeEntry>([](const hit::TreeEntry& e) { return e.path == "big.md"; });
    ASSERT_TRUE(big_row) << "the layout lists no big.md";
    const Picture tree = layout.picture();
    ASSERT_TRUE(layout.app().frame.tree_rect);
    const Rect t = *layout.app().frame.tree_rect;
    EXPECT_TRUE(j.wait_picture([&](const Picture& p) {
                     return p.same(tree, t.x, t.y, t.w, t.h);
                 }).same(tree, t.x, t.y, t.w, t.h))
        << "the tree differs from the layout's";
    j.screenshot("tree");

    const Spot row = centre(*big_row);
    j.click(row.x, row.y);
    EXPECT_EQ(j.wait_title("big.md \u2014 Tessary"), "big.md \u2014 Tessary");
    j.keys({"ctrl+End"});
    j.type("end");
    EXPECT_EQ(j.wait_title("\u25cf big.md \u2014 Tessary", 30s), "\u25cf big.md \u2014 Tessary");
    EXPECT_TRUE(j.running());
}

TEST_F(BadInput, WorkspaceWithNamesThatAreNotText) {
    // Autosave off: the edit stays unsaved until Ctrl+S, so the title shows
    // it however slowly the test looks (autosave saved it within the 700 ms
    // a busy machine's xdotool took to ask for the title).
    write_file(j.app("settings.toml"), "autosave = false\n");
    write_file(j.work("note.md"), "# Note\n\nno match\n");
    write_file(j.work("bad\xff.md"), "# Bad\n\nthe needle\n");
    write_file(j.work("two\nlines.md"), "# Two\n\na needle too\n");
    ASSERT_TRUE(j.start({j.work("note.md")})) << j.problem();
    ASSERT_EQ(j.wait_title("note.md \u2014 Tessary"), "note.md \u2014 Tessary");
    HeadlessLayout layout;
    layout.open_folder(j.work());
    open_document(layout.app().tabs, layout.app().workspace, layout.app().services,
                  enter(layout.app()).fx(), "note.md", 0);
    layout.frame();
    const auto rows = [&] {
        std::optional<Rect> all;
        for (const HitRegion& r : layout.app().frame.hit_regions) {
            if (!std::holds_alternative<hit::OverlayItem>(r.action)) continue;
            if (!all) all = r.rect;
            all->h = uint32_t(r.rect.y + int32_t(r.rect.h) - all->y);
        }
        return all;
    };

    // Go to file lists all three names as text; Enter opens the first.
    layout.run(CommandKind::QuickOpen);
    const auto files = rows();
    ASSERT_TRUE(files) << "the layout lists no file";
    j.keys({"ctrl+p"});
    EXPECT_TRUE(layout.shown(j, *files)) << "the window does not list the files as the layout";
    j.screenshot("go-to-file");
    layout.key("Enter");
    j.keys({"Return"});
    ASSERT_TRUE(layout.app().modal.overlay == std::nullopt);
    const std::string opened = tab_title(*active_document(layout.app().tabs)) + " \u2014 Tessary";
    EXPECT_EQ(j.wait_title(opened), opened);

    // The workspace search finds the word in both notes; its first row opens
    // the note that is not named in UTF-8 at the match.
    layout.run(CommandKind::FolderSearch);
    layout.type_in_overlay("needle");
    const auto hits = rows();
    ASSERT_TRUE(hits) << "the layout finds no match";
    j.keys({"ctrl+shift+f"});
    j.type("needle");
    EXPECT_TRUE(layout.shown(j, *hits)) << "the window does not list the matches as the layout";
    j.screenshot("search");
    j.keys({"Return"});
    EXPECT_EQ(j.wait_title("bad\uFFFD.md \u2014 Tessary"), "bad\uFFFD.md \u2014 Tessary");

    // Typed and saved: into that very file.
    j.type("sharp ");
    EXPECT_EQ(j.wait_title("\u25cf bad\uFFFD.md \u2014 Tessary"),
              "\u25cf bad\uFFFD.md \u2014 Tessary");
    j.keys({"ctrl+s"});
    EXPECT_EQ(wait_for_text(j.work("bad\xff.md"), "# Bad\n\nthe sharp needle\n"),
              "# Bad\n\nthe sharp needle\n");
    EXPECT_EQ(j.wait_title("bad\uFFFD.md \u2014 Tessary"), "bad\uFFFD.md \u2014 Tessary");
    EXPECT_TRUE(j.running());
}

}  // namespace
}  // namespace tsry::journey
