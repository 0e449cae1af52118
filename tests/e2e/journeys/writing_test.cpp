// label: e2e
// links: tsry_shell tsry_journey
// Journeys of a first session with the real program: the first start, writing
// a note with Markdown and taking edits back, saving it through the save
// dialog, autosave, and a note whose lines end in CR LF.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "support/journey.h"
#include "support/journey_layout.h"

namespace tsry::journey {
namespace {

const std::string kUntitled = "Untitled.md \u2014 Tessary";
const std::string kDirtyUntitled = "\u25cf Untitled.md \u2014 Tessary";

// The rightmost column in the band whose pixels differ from the band's
// background (its most common colour), or -1 when the band is empty.
int rightmost_ink(const Picture& p, const Rect& band) {
    std::map<uint32_t, int> counts;
    for (int y = band.y; y < band.y + int(band.h); ++y)
        for (int x = band.x; x < band.x + int(band.w); ++x) ++counts[p.at(x, y)];
    uint32_t bg = 0;
    int most = -1;
    for (auto [colour, n] : counts)
        if (n > most) bg = colour, most = n;
    for (int x = band.x + int(band.w) - 1; x >= band.x; --x)
        for (int y = band.y; y < band.y + int(band.h); ++y)
            if (p.at(x, y) != bg) return x;
    return -1;
}

class Writing : public JourneyTest {};

TEST_F(Writing, FirstStart) {
    ASSERT_TRUE(j.start()) << j.problem();
    EXPECT_EQ(j.wait_title(kUntitled), kUntitled);
    const std::string golden = read_file(TSRY_SOURCE_DIR "/tests/core/config/data/settings.toml");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(wait_for_text(j.app("settings.toml"), golden), golden);
    j.screenshot("first-start");
}

TEST_F(Writing, NoteWithMarkdownUndoAndRedo) {
    ASSERT_TRUE(j.start()) << j.problem();
    j.type("# Title\nSome **bold** words\n- one\ntwo\n\n\n- [ ] task\nsecond task");
    EXPECT_EQ(j.wait_title(kDirtyUntitled), kDirtyUntitled);
    // Four steps back, two forward: "task" loses its last two letters.
    j.keys({"ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+y", "ctrl+y"});
    const std::string text =
        "# Title\nSome **bold** words\n- one\n- two\n\n- [ ] task\n- [ ] second ta";

    // The program's own layout of that text shows where its lines are and
    // what the window should show with the caret at each place; the window
    // is looked at once it shows that.
    HeadlessLayout layout;
    auto shows = [&](uint64_t caret, const std::string& name) {
        layout.set_text(text, caret);
        const Picture want = layout.picture();
        const Rect col = layout.text_column();
        Picture got = j.wait_picture(
            [&](const Picture& p) { return p.same(want, col.x, col.y, col.w, col.h); }, 10s);
        EXPECT_TRUE(got.same(want, col.x, col.y, col.w, col.h))
            << name << ": the text column differs from the layout's in "
            << got.changed(want, col.x, col.y, col.w, col.h) << " pixels";
        return j.screenshot(name);
    };
    const Picture away = shows(text.size(), "caret-at-the-end");
    j.keys({"ctrl+Home"});
    const Picture on_heading = shows(0, "caret-on-the-heading");
    j.keys({"Down", "Home"});
    const Picture on_bold = shows(text.find("Some"), "caret-on-the-bold-line");

    // Markers show only on the caret's line: the heading and the bold line
    // reach further right while the caret is on them.
    layout.set_text(text, text.size());
    const auto heading = layout.line_box(0);
    const auto bold = layout.line_box(text.find("Some"));
    ASSERT_TRUE(heading && bold);
    ASSERT_FALSE(away.empty() || on_heading.empty() || on_bold.empty());
    EXPECT_GT(rightmost_ink(on_heading, *heading), rightmost_ink(away, *heading) + 5)
        << "the heading's marker is not shown on the caret line";
    EXPECT_GT(rightmost_ink(on_bold, *bold), rightmost_ink(away, *bold) + 10)
        << "the bold markers are not shown on the caret line";
    EXPECT_EQ(rightmost_ink(on_bold, *heading), rightmost_ink(away, *heading))
        << "the heading's marker is still shown off the caret line";

    j.answer_dialog(j.work("note.md"));
    j.keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("note.md"), text)), shown(text));
}

TEST_F(Writing, SaveThroughTheDialogThenAutosave) {
    ASSERT_TRUE(j.start()) << j.problem();
    j.type("Hello\nworld");
    j.answer_dialog(j.work("hello.md"));
    j.keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("hello.md"), "Hello\nworld")), "Hello\\nworld");
    ASSERT_EQ(j.calls("zenity").size(), 1u);
    EXPECT_NE(j.calls("zenity")[0].find("--save"), std::string::npos) << j.calls("zenity")[0];
    EXPECT_EQ(j.wait_title("hello.md \u2014 Tessary"), "hello.md \u2014 Tessary");

    // A later edit is saved on its own once typing has stopped for the
    // autosave's 700 ms: never sooner (a busy machine can only make it
    // later, so no upper bound is held against the clock).
    j.type("!");
    const auto typed = std::chrono::steady_clock::now();
    EXPECT_EQ(shown(wait_for_text(j.work("hello.md"), "Hello\nworld!", 10s)), "Hello\\nworld!");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - typed);
    EXPECT_GE(took.count(), 500) << "autosave did not wait for typing to stop";
    EXPECT_EQ(j.wait_title("hello.md \u2014 Tessary"), "hello.md \u2014 Tessary");
    EXPECT_EQ(j.calls("zenity").size(), 1u) << "autosave asked for a name";
}

TEST_F(Writing, NoteWithCrLfKeepsItsLineEnding) {
    write_file(j.work("crlf.md"), "one\r\ntwo\r\n");
    ASSERT_TRUE(j.start()) << j.problem();
    j.answer_dialog(j.work("crlf.md"));
    j.keys({"ctrl+shift+l"});  // open a file
    EXPECT_EQ(j.wait_title("crlf.md \u2014 Tessary"), "crlf.md \u2014 Tessary");
    j.keys({"ctrl+End"});
    j.type("three\nfour");
    j.keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("crlf.md"), "one\r\ntwo\r\nthree\r\nfour")),
              "one\\r\\ntwo\\r\\nthree\\r\\nfour");
}

}  // namespace
}  // namespace tsry::journey
