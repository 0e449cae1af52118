// label: e2e
// links: tsry_shell tsry_journey
// Quitting with unsaved notes: the dialog's "Save" writes the named note and
// asks for the new note's file in the real zenity dialog (typed into by
// xdotool); the next start comes back with the same workspace, panes, tabs,
// carets and window geometry. "Exit without saving" right after an edit,
// by Alt+F4, the File menu and the close button, leaves the note as it was,
// also when session.toml cannot be written and the program stays open.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "support/entry.h"
#include "support/journey.h"
#include "support/journey_layout.h"
#include "support/system_errors.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

// Where the window manager has the window: its inner area's position on the
// screen and its size, as xdotool reports them.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

Geometry geometry(const std::string& window) {
    const std::string s = xdotool({"getwindowgeometry", window});
    Geometry g;
    const size_t at = s.find("Position:");
    const size_t size = s.find("Geometry:");
    if (at == std::string::npos || size == std::string::npos) return g;
    std::sscanf(s.c_str() + at, "Position: %d,%d", &g.x, &g.y);
    std::sscanf(s.c_str() + size, "Geometry: %dx%d", &g.width, &g.height);
    return g;
}

// The band of the pane's tab strip.
Rect tab_strip(const PaneRect& pane) {
    return Rect{pane.rect.x, pane.rect.y, pane.rect.w, 36};
}

class QuitAndRestore : public JourneyTest {
  public:
    // The left and the right pane of two side by side.
    static std::pair<PaneRect, PaneRect> panes(HeadlessLayout& layout) {
        auto p = layout.app().frame.pane_rects;
        EXPECT_EQ(p.size(), 2u);
        if (p.size() != 2) return {};
        if (p[1].rect.x < p[0].rect.x) std::swap(p[0], p[1]);
        return {p[0], p[1]};
    }
    static Spot tree_row(HeadlessLayout& layout, const std::string& path) {
        const auto r =
            layout.region<hit::TreeEntry>([&](const hit::TreeEntry& e) { return e.path == path; });
        EXPECT_TRUE(r) << "the layout lists no " << path;
        return r ? centre(*r) : Spot{};
    }
    static Spot tab(HeadlessLayout& layout, PaneId pane, uint64_t index) {
        const auto r = layout.region<hit::SelectTab>(
            [&](const hit::SelectTab& t) { return t.pane_id == pane && t.tab == index; });
        EXPECT_TRUE(r) << "the layout has no tab " << index << " in pane " << pane;
        return r ? centre(*r) : Spot{};
    }
    // Clicks the spot in the window and in the layout.
    void click(HeadlessLayout& layout, Spot s) {
        j.click(s.x, s.y);
        layout.click(s);
    }
    // The window's pane strips, the panes' text and the status bar's right
    // half (the caret's place) as the layout shows them.
    void panes_shown(HeadlessLayout& layout, const std::string& when) {
        const auto [left, right] = panes(layout);
        EXPECT_TRUE(layout.shown(j, tab_strip(left))) << when << ": the left pane's tabs differ";
        EXPECT_TRUE(layout.shown(j, tab_strip(right))) << when << ": the right pane's tabs differ";
        for (const PaneRect& pane : {left, right}) {
            const SplitPane* p = find_pane(layout.app().tabs.split_tree, pane.pane_id);
            ASSERT_TRUE(p != nullptr && p->active < p->tabs.size());
            EXPECT_TRUE(layout.shown(j, layout.text_column(p->tabs[p->active])))
                << when << ": the text of pane " << pane.pane_id << " differs";
        }
        const Picture want = layout.picture();
        const Rect place{want.width / 2, want.height - 28, uint32_t(want.width / 2), 28};
        EXPECT_TRUE(layout.shown(j, place)) << when << ": the caret's place differs";
    }

    // The real zenity: no stand-ins on PATH.
    const std::vector<std::string> real_dialogs = {"PATH=/usr/local/bin:/usr/bin:/bin"};
};

TEST_F(QuitAndRestore, SaveOnQuitThenTheSameWindowComesBack) {
    write_file(j.app("settings.toml"), "autosave = false\n");
    write_file(j.work("one.md"), "first note\n");
    write_file(j.work("two.md"), "second note\nwith two lines\n");
    ASSERT_TRUE(j.start({j.work("one.md")}, real_dialogs)) << j.problem();
    ASSERT_EQ(j.wait_title(titled("one.md")), titled("one.md"));

    // A window of another size and place than the first start's.
    xdotool({"windowsize", "--sync", j.window(), "1100", "700"});
    xdotool({"windowmove", "--sync", j.window(), "120", "90"});
    Geometry placed;
    ASSERT_TRUE(wait_until([&] {
        placed = geometry(j.window());
        return placed.width == 1100 && placed.height == 700;
    })) << placed;
    HeadlessLayout layout;
    layout.resize(1100, 700);
    layout.open_folder(j.work());
    // As from the command line: opened without a row of the tree chosen.
    open_document(layout.app().tabs, layout.app().workspace, layout.app().services,
                  enter(layout.app()).fx(), "one.md", 0);
    layout.frame();
    ASSERT_TRUE(layout.shown(j, *layout.app().frame.tree_rect)) << "the tree differs";

    // one.md on the left; two.md and a new note on the right.
    layout.run(CommandKind::SplitRight);
    j.keys({"ctrl+backslash"});
    ASSERT_EQ(j.wait_title(titled("Untitled.md")), titled("Untitled.md"));
    click(layout, tree_row(layout, "two.md"));
    ASSERT_EQ(j.wait_title(titled("two.md")), titled("two.md"));
    j.keys({"ctrl+End"});
    layout.key("End", kModCtrl);
    j.keys({"ctrl+n"});
    layout.run(CommandKind::New);
    j.type("a new note");
    layout.type("a new note");
    ASSERT_EQ(j.wait_title("\u25cf " + titled("Untitled.md")), "\u25cf " + titled("Untitled.md"));
    const auto [left, right] = panes(layout);
    click(layout, tab(layout, left.pane_id, 0));
    ASSERT_EQ(j.wait_title(titled("one.md")), titled("one.md"));
    j.keys({"ctrl+End"});
    layout.key("End", kModCtrl);
    j.type("edited");
    layout.type("edited");
    ASSERT_EQ(j.wait_title("\u25cf " + titled("one.md")), "\u25cf " + titled("one.md"));
    panes_shown(layout, "before quitting");
    const Geometry before = geometry(j.window());

    // Alt+F4: the dialog; "Save" saves one.md and asks for the new note's
    // file.
    layout.run(CommandKind::Quit);
    const auto save = layout.chrome<chrome::DialogButton>(
        [](const chrome::DialogButton& d) { return d.action == DialogAction::Save; });
    ASSERT_TRUE(save) << "the layout shows no unsaved-changes dialog";
    j.keys({"alt+F4"});
    ASSERT_TRUE(layout.shown(j, *save)) << "the window shows no unsaved-changes dialog";
    j.screenshot("unsaved-exit");
    const Spot yes = centre(*save);
    j.click(yes.x, yes.y);

    const std::string dialog = window_named("^Save as$", kDialogSeconds);
    ASSERT_FALSE(dialog.empty()) << "no zenity save dialog";
    EXPECT_EQ(shown(wait_for_text(j.work("one.md"), "first note\nedited")), "first note\\nedited");
    ASSERT_EQ(answer_file_dialog(display, dialog, j.work("three.md")), "");
    EXPECT_EQ(shown(wait_for_text(j.work("three.md"), "a new note")), "a new note");
    ASSERT_EQ(j.wait_for_exit(30s), 0) << "the program did not end after saving";
    EXPECT_EQ(read_file(j.work("two.md")), "second note\nwith two lines\n");

    // session.toml: the workspace, both panes with their tabs and carets,
    // the window.
    const std::string session = read_file(j.app("session.toml"));
    for (const std::string& want :
         {"workspace = \"" + j.work() + "\"", std::string("[split.Split]"),
          std::string("[[split.Split.first.Pane.tabs]]\npath = \"one.md\"\ncursor = 17\n"),
          std::string("[[split.Split.second.Pane.tabs]]\npath = \"two.md\"\ncursor = 27\n"),
          std::string("[[split.Split.second.Pane.tabs]]\npath = \"three.md\"\ncursor = 10\n"),
          std::string("[window]\n"), std::string("width = 1100\nheight = 700\n")})
        EXPECT_NE(session.find(want), std::string::npos) << want << " not in:\n" << session;

    // The next start: the same window, panes, tabs and carets.
    ASSERT_TRUE(j.start({}, real_dialogs)) << j.problem();
    Geometry again;
    EXPECT_TRUE(wait_until([&] { return (again = geometry(j.window())) == before; }, 10s))
        << "the window came back at " << again << ", not at " << before;
    HeadlessLayout restored;
    restored.resize(1100, 700);
    restored.open_folder(j.work());
    restored.click(tree_row(restored, "one.md"));
    restored.run(CommandKind::SplitRight);
    restored.click(tree_row(restored, "two.md"));
    restored.key("End", kModCtrl);
    restored.click(tree_row(restored, "three.md"));
    restored.key("End", kModCtrl);
    const auto [left2, right2] = panes(restored);
    restored.click(tab(restored, left2.pane_id, 0));
    restored.key("End", kModCtrl);
    restored.app().workspace.selected_entry.reset();
    restored.frame();
    ASSERT_TRUE(restored.app().frame.tree_rect);
    EXPECT_TRUE(restored.shown(j, *restored.app().frame.tree_rect))
        << "the workspace's tree differs after the restart";
    panes_shown(restored, "after the restart");
    j.screenshot("restored");
}

// How a quit is asked for.
enum class QuitBy { AltF4, FileMenu, CloseButton };

const char* quit_name(QuitBy how) {
    switch (how) {
        case QuitBy::AltF4:
            return "Alt+F4";
        case QuitBy::FileMenu:
            return "File, Exit";
        case QuitBy::CloseButton:
            return "the close button";
    }
    return "";
}

class ExitWithoutSaving : public QuitAndRestore {
  public:
    void SetUp() override {
        QuitAndRestore::SetUp();
        // Where the dialog's "Exit without saving" is: the dialog is the
        // same over any note in a window of this size.
        dialog.resize(1280, 800);
        dialog.type("x");
        dialog.run(CommandKind::Quit);
        const auto button = dialog.chrome<chrome::DialogButton>(
            [](const chrome::DialogButton& d) { return d.action == DialogAction::Discard; });
        ASSERT_TRUE(button) << "the layout shows no unsaved-changes dialog";
        discard = *button;
    }

    // Starts the program on the note, types an edit at its end and asks to
    // quit, inside autosave's 700 ms: the edit and the quit go in one run of
    // xdotool. A machine so slow that autosave still came first (the note
    // saved, no dialog) makes it again from a new start, saying so. Returns
    // once the dialog shows, the edit unsaved, and at least 1.5 s after the
    // edit: the answer comes once the edit is due for autosave, as a
    // person's does (waiting longer only makes that surer).
    void edit_and_quit(QuitBy how) {
        bool asked = false;
        std::chrono::steady_clock::time_point typed;
        for (int attempt = 1; attempt <= 3 && !asked; ++attempt) {
            write_file(j.work("note.md"), before);
            ASSERT_TRUE(j.start({j.work("note.md")})) << j.problem();
            ASSERT_EQ(j.wait_title(titled("note.md")), titled("note.md"));
            j.keys({"ctrl+End"});
            // Away from the dialog's buttons: a click of the last start left
            // the pointer on "Exit without saving", which would show hovered.
            j.move(620, 700);
            std::optional<std::pair<int, int>> close;
            if (how == QuitBy::CloseButton) {
                close = close_button(j.window());
                ASSERT_TRUE(close) << "no close button found";
            }
            std::vector<std::string> keys = {"space", "x", "f", "o", "u", "r"};
            if (how == QuitBy::AltF4) keys.push_back("alt+F4");
            if (how == QuitBy::FileMenu) keys.insert(keys.end(), {"alt+f", "Up", "Return"});
            j.keys(keys);
            typed = std::chrono::steady_clock::now();
            if (close)
                xdotool({"mousemove", std::to_string(close->first), std::to_string(close->second),
                         "click", "1"});
            asked = dialog.shown(j, discard, 20s) && read_file(j.work("note.md")) == before;
            if (!asked)
                std::cerr << quit_name(how) << ": autosave came before the dialog (attempt "
                          << attempt << "), made again\n";
        }
        ASSERT_TRUE(asked) << "no unsaved-changes dialog over the unsaved edit";
        std::this_thread::sleep_until(typed + 1500ms);
        EXPECT_EQ(shown(read_file(j.work("note.md"))), shown(before)) << "saved behind the dialog";
    }

    void click_discard() {
        const Spot d = centre(discard);
        j.click(d.x, d.y);
    }

    // The note as it was, and no save begun (it would have left its
    // temporary file had the program ended before the save did).
    void expect_note_as_it_was() {
        EXPECT_EQ(shown(read_file(j.work("note.md"))), shown(before));
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(j.work()))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"note.md"});
    }

    const std::string before = "caf\xC3\xA9 notes\r\nsecond line\r\n";
    HeadlessLayout dialog;
    Rect discard;
};

// An edit typed and, inside autosave's 700 ms, a quit by Alt+F4, the File
// menu's Exit and the window's close button; "Exit without saving": the
// note on disk is the one from before, byte for byte, with autosave on.
TEST_F(ExitWithoutSaving, LeavesTheNoteAsItWas) {
    for (QuitBy how : {QuitBy::AltF4, QuitBy::FileMenu, QuitBy::CloseButton}) {
        SCOPED_TRACE(quit_name(how));
        edit_and_quit(how);
        if (HasFatalFailure()) return;
        j.screenshot("exit-without-saving");
        click_discard();
        EXPECT_EQ(j.wait_for_exit(30s), 0) << "the program did not end";
        expect_note_as_it_was();
    }
}

// session.toml cannot be written (a folder holds its name): "Exit without
// saving" leaves the program open, and the note stays as the user left it,
// unsaved, autosave or not; the next quit asks again and ends the program.
TEST_F(ExitWithoutSaving, WhenTheSessionCannotBeWrittenTheNoteStaysUnsaved) {
    std::filesystem::create_directories(j.app("session.toml/held"));
    edit_and_quit(QuitBy::AltF4);
    if (HasFatalFailure()) return;
    click_discard();
    HeadlessLayout failed;
    failed.resize(1280, 800);
    ASSERT_TRUE(failed.status_shown(j,
                                    "Cannot save session: " + system_text(EISDIR) +
                                        " \u2014 quit again to exit without saving the session",
                                    20s))
        << "the session write did not fail";
    // The timer pass after the failed write, and autosave's delay past it.
    const auto failed_at = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(failed_at + 1500ms);
    EXPECT_TRUE(j.running()) << "ended although the session was not written";
    EXPECT_EQ(j.wait_title("\u25cf " + titled("note.md")), "\u25cf " + titled("note.md"));
    expect_note_as_it_was();
    j.screenshot("session-not-written");

    j.move(620, 700);  // off the button clicked, which would show hovered
    j.keys({"alt+F4"});
    ASSERT_TRUE(dialog.shown(j, discard, 20s)) << "the second quit did not ask";
    click_discard();
    EXPECT_EQ(j.wait_for_exit(30s), 0) << "the second quit did not end the program";
    expect_note_as_it_was();
}

}  // namespace
}  // namespace tsry::journey
