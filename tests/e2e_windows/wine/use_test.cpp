// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// The Windows program used under wine as on a desktop: notes dropped from an
// X drag source (wine hands them over as WM_DROPFILES with Z: paths) opened
// in their order; a note written with Markdown's help and saved to its file;
// a note changed by a Linux process while it is open (followed when clean;
// with edits, the banner, Ctrl+R and Ctrl+S); quit with Alt+F4 and
// the same workspace, panes and tabs back at the next start; "Exit without
// saving" right after an edit, by Alt+F4, the File menu and the close
// button, leaving the note as it was; a window maximized by the window
// manager stored with the rectangle it goes back to and restored maximized;
// a note exported as the Linux build exports it; a link opened by Ctrl+click.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/config/session.h"
#include "core/export/export_html.h"
#include "support/journey_layout.h"
#include "support/plan_note.h"
#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

class WindowsUse : public WineJourneyTest {
  protected:
    // Drags the files from the drag source's window onto the middle of the
    // program's; whether the drop finished.
    bool drop(const std::vector<std::string>& paths) {
        std::vector<std::string> uris;
        for (const std::string& p : paths) uris.push_back("file://" + p);
        const auto end = drag_from_source(*j, uris, "source-" + std::to_string(++drops_), 30s);
        return end && end->status == 0;
    }
    int drops_ = 0;
};

TEST_F(WindowsUse, DroppedFilesOpenInTheirOrder) {
    for (const char* f : {"one", "other"}) j->dir.make_folder(f);
    write_file(j->dir.at("one/a.md"), "alpha\n");
    write_file(j->dir.at("other/b.md"), "bravo\n");
    write_file(j->dir.at("other/c.md"), "charlie\n");
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_TRUE(drop({j->dir.at("one/a.md")}));
    EXPECT_EQ(j->wait_title(titled("a.md"), 30s), titled("a.md"));
    // Two of one folder: the first makes its folder the workspace, the
    // second opens beside it and is the one shown.
    ASSERT_TRUE(drop({j->dir.at("other/b.md"), j->dir.at("other/c.md")}));
    EXPECT_EQ(j->wait_title(titled("c.md"), 30s), titled("c.md"));
    EXPECT_TRUE(wait_until(
        [&] {
            const std::string s = read_file(j->app("session.toml"));
            const size_t b = s.find("path = \"b.md\""), c = s.find("path = \"c.md\"");
            return b != std::string::npos && c != std::string::npos && b < c;
        },
        20s))
        << read_file(j->app("session.toml"));
    j->screenshot("dropped");
}

TEST_F(WindowsUse, ANoteWrittenWithMarkdownIsSavedToItsFile) {
    write_file(j->work("plan.md"), "");
    ASSERT_TRUE(j->start({windows_path(j->work("plan.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("plan.md"), 30s), titled("plan.md"));
    // The note as typed, and what the Linux build's editor holds after the
    // same keys.
    const std::string want = type_plan_note(*j);
    ASSERT_EQ(j->wait_title("\u25cf " + titled("plan.md")), "\u25cf " + titled("plan.md"));
    EXPECT_EQ(shown(want), "# Plan\\n- one\\n- two\\n- **bold**");
    j->keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j->work("plan.md"), want)), shown(want));
    EXPECT_EQ(j->wait_title(titled("plan.md")), titled("plan.md"));
    j->screenshot("written");
}

TEST_F(WindowsUse, ALinuxProcessChangesTheOpenNote) {
    // Autosave off, so that edits stay unsaved while the file changes.
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("out.md"), "alpha\n");
    ASSERT_TRUE(j->start({windows_path(j->work("out.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("out.md"), 30s), titled("out.md"));
    const auto sed = [&](const std::string& expression) {
        int rc = 0;
        tool({"/usr/bin/sed", "-i", expression, j->work("out.md")}, &rc);
        ASSERT_EQ(rc, 0);
    };
    const auto pane_changes_from = [&](const Picture& before) {
        return !j->wait_picture([&](const Picture& p) {
                     return p.changed(before, 0, 40, p.width, p.height - 80) > 0;
                 }).same(before, 0, 40, before.width, before.height - 80);
    };
    // Clean: the note follows the file; typed after it, saved after it.
    Picture before = j->grab();
    sed("s/alpha/beta/");
    EXPECT_TRUE(pane_changes_from(before)) << "the window never showed the new text";
    j->keys({"ctrl+End"});
    j->type("one");
    j->keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j->work("out.md"), "beta\none")), "beta\\none");
    EXPECT_EQ(j->wait_title(titled("out.md")), titled("out.md"));

    // With edits: the editor keeps them and shows the banner; Ctrl+R loads
    // the disk's text.
    j->type(" two");
    ASSERT_EQ(j->wait_title("\u25cf " + titled("out.md")), "\u25cf " + titled("out.md"));
    before = j->settled();
    sed("s/beta/gamma/");
    EXPECT_TRUE(pane_changes_from(before)) << "no banner";
    j->screenshot("banner");
    EXPECT_EQ(j->title(), "\u25cf " + titled("out.md"));
    j->keys({"ctrl+r"});
    EXPECT_EQ(j->wait_title(titled("out.md")), titled("out.md"));

    // Once more with edits; Ctrl+S keeps them over the disk's text.
    j->keys({"ctrl+End"});
    j->type(" three");
    ASSERT_EQ(j->wait_title("\u25cf " + titled("out.md")), "\u25cf " + titled("out.md"));
    before = j->settled();
    sed("s/gamma/delta/");
    EXPECT_TRUE(pane_changes_from(before)) << "no banner";
    j->keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j->work("out.md"), "gamma\none three")), "gamma\\none three");
    EXPECT_EQ(j->wait_title(titled("out.md")), titled("out.md"));
}

TEST_F(WindowsUse, QuitWithAltF4AndTheSameWindowComesBack) {
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("one.md"), "first note\n");
    write_file(j->work("two.md"), "second note\n");
    ASSERT_TRUE(j->start({windows_path(j->work("one.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("one.md"), 30s), titled("one.md"));
    // A second pane, two.md opened there and edited, saved.
    j->keys({"ctrl+backslash"});
    ASSERT_EQ(j->wait_title(titled("Untitled.md")), titled("Untitled.md"));
    j->keys({"ctrl+p"});
    j->type("two.md");
    // Chosen once the list shows it.
    j->settled();
    j->keys({"Return"});
    ASSERT_EQ(j->wait_title(titled("two.md")), titled("two.md"));
    j->type("edited ");
    j->keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j->work("two.md"), "edited second note\n")),
              "edited second note\\n");
    ASSERT_EQ(j->wait_title(titled("two.md")), titled("two.md"));
    // The left pane active again, as the next start makes it (a click in
    // its text).
    j->click(400, 400);
    ASSERT_EQ(j->wait_title(titled("one.md")), titled("one.md"));
    const Picture before = j->settled();

    // One more edit; Alt+F4 asks about it instead of closing; D discards it
    // and the program ends once the session is written.
    j->type("x");
    ASSERT_EQ(j->wait_title("\u25cf " + titled("one.md")), "\u25cf " + titled("one.md"));
    const Picture typed = j->settled();
    j->keys({"alt+F4"});
    j->wait_picture([&](const Picture& p) { return !p.same(typed, 0, 0, p.width, p.height); });
    j->screenshot("asked");
    EXPECT_TRUE(j->running()) << "Alt+F4 closed the window without asking";
    j->keys({"d"});
    EXPECT_EQ(j->wait_for_exit_or_leave(30s), 0) << "the program did not end";
    EXPECT_EQ(shown(read_file(j->work("two.md"))), "edited second note\\n");
    EXPECT_EQ(shown(read_file(j->work("one.md"))), "first note\\n");
    const std::string session = read_file(j->app("session.toml"));
    EXPECT_NE(session.find("one.md"), std::string::npos) << session;
    EXPECT_NE(session.find("two.md"), std::string::npos) << session;

    // Started again without a file: the same workspace, panes and tabs.
    ASSERT_TRUE(j->start()) << j->problem();
    EXPECT_EQ(j->wait_title(titled("one.md"), 30s), titled("one.md"));
    const int h = before.height - 30;  // the status line may differ
    const Picture again =
        j->wait_picture([&](const Picture& p) { return p.same(before, 0, 0, before.width, h); });
    EXPECT_TRUE(again.same(before, 0, 0, before.width, h))
        << "the restored window differs from the one quit in "
        << (again.width == before.width ? again.changed(before, 0, 0, before.width, h) : -1)
        << " pixels";
    j->screenshot("restored");
}

// An edit typed and, inside autosave's 700 ms, a quit by Alt+F4, the File
// menu's Exit and the window's close button; "Exit without saving" once the
// edit is due for autosave (as a person's answer comes): the note on disk is
// the one from before, byte for byte, and no save was begun. The edit and the
// quit go in one run of xdotool; a machine so slow that autosave still came
// first (no dialog) makes it again from a new start, saying so.
TEST_F(WindowsUse, ExitWithoutSavingLeavesTheNoteAsItWas) {
    const std::string before = "caf\xC3\xA9 notes\r\nsecond line\r\n";
    HeadlessLayout dialog;
    dialog.resize(1280, 800);
    dialog.type("x");
    dialog.run(CommandKind::Quit);
    const auto discard = dialog.chrome<chrome::DialogButton>(
        [](const chrome::DialogButton& d) { return d.action == DialogAction::Discard; });
    ASSERT_TRUE(discard) << "the layout shows no unsaved-changes dialog";
    enum class QuitBy { AltF4, FileMenu, CloseButton };
    for (QuitBy how : {QuitBy::AltF4, QuitBy::FileMenu, QuitBy::CloseButton}) {
        const char* name = how == QuitBy::AltF4      ? "Alt+F4"
                           : how == QuitBy::FileMenu ? "File, Exit"
                                                     : "the close button";
        SCOPED_TRACE(name);
        bool asked = false;
        std::chrono::steady_clock::time_point typed;
        for (int attempt = 1; attempt <= 3 && !asked; ++attempt) {
            write_file(j->work("note.md"), before);
            ASSERT_TRUE(j->start({windows_path(j->work("note.md"))})) << j->problem();
            ASSERT_EQ(j->wait_title(titled("note.md"), 30s), titled("note.md"));
            j->keys({"ctrl+End"});
            // Off the dialog's buttons: the last start's click left the
            // pointer on "Exit without saving", which would show hovered.
            j->move(620, 700);
            std::optional<std::pair<int, int>> close;
            if (how == QuitBy::CloseButton) {
                close = close_button(j->window());
                ASSERT_TRUE(close) << "no close button found";
            }
            std::vector<std::string> keys = {"space", "x", "f", "o", "u", "r"};
            if (how == QuitBy::AltF4) keys.push_back("alt+F4");
            if (how == QuitBy::FileMenu) keys.insert(keys.end(), {"alt+f", "Up", "Return"});
            j->keys(keys);
            typed = std::chrono::steady_clock::now();
            if (close)
                xdotool({"mousemove", std::to_string(close->first), std::to_string(close->second),
                         "click", "1"});
            asked = dialog.shown(*j, *discard, 30s) && read_file(j->work("note.md")) == before;
            if (!asked)
                std::cerr << name << ": autosave came before the dialog (attempt " << attempt
                          << "), made again\n";
        }
        ASSERT_TRUE(asked) << "no unsaved-changes dialog over the unsaved edit";
        std::this_thread::sleep_until(typed + 1500ms);
        EXPECT_EQ(shown(read_file(j->work("note.md"))), shown(before)) << "saved behind the dialog";
        j->screenshot("exit-without-saving");
        const Spot d = centre(*discard);
        j->click(d.x, d.y);
        EXPECT_EQ(j->wait_for_exit_or_leave(30s), 0) << "the program did not end";
        EXPECT_EQ(shown(read_file(j->work("note.md"))), shown(before));
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(j->work()))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"note.md"}) << "a save was begun";
    }
}

// The window record of session.toml, none when it has none (or no file).
std::optional<WindowState> stored_window(Journey& j) {
    auto session = parse_session(read_file(j.app("session.toml")));
    return session ? session->window : std::nullopt;
}

std::string shown(const std::optional<WindowState>& w) {
    if (!w) return "(no window record)";
    return std::to_string(w->x) + "," + std::to_string(w->y) + " " + std::to_string(w->width) +
           "x" + std::to_string(w->height) + (w->maximized ? " maximized" : "");
}

// The inner size of the program's window as the X server has it.
std::pair<int, int> inner_size(Journey& j) {
    int w = 0, h = 0;
    const std::string s = xdotool({"getwindowgeometry", j.window()});
    const size_t at = s.find("Geometry:");
    if (at != std::string::npos) std::sscanf(s.c_str() + at, "Geometry: %dx%d", &w, &h);
    return {w, h};
}

TEST_F(WindowsUse, AMaximizedWindowComesBackMaximizedOverItsRestoredRectangle) {
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->app("session.toml"),
               "[window]\nx = 300\ny = 200\nwidth = 900\nheight = 600\nmaximized = false\n");
    // The window manager's maximize and restore: a double click on the
    // title bar openbox draws above the window.
    const auto toggle_maximized = [&] { j->click(300, -10, 1, 2); };
    const auto quit = [&] {
        j->keys({"alt+F4"});
        return j->wait_for_exit_or_leave(30s);
    };

    // Where the window is when it is not maximized, as the program stores it.
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_TRUE(wait_until([&] { return inner_size(*j) == std::make_pair(900, 600); }))
        << xdotool({"getwindowgeometry", j->window()});
    ASSERT_EQ(quit(), 0);
    const std::optional<WindowState> normal = stored_window(*j);
    ASSERT_TRUE(normal && !normal->maximized) << shown(normal);
    EXPECT_EQ(std::make_pair(normal->width, normal->height), std::make_pair(900u, 600u));

    // Maximized, then quit: the same rectangle, marked maximized.
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_TRUE(wait_until([&] { return inner_size(*j) == std::make_pair(900, 600); }));
    toggle_maximized();
    ASSERT_TRUE(wait_until([&] { return inner_size(*j).first == 1920; }))
        << "not maximized: " << xdotool({"getwindowgeometry", j->window()});
    j->settled();
    ASSERT_EQ(quit(), 0);
    WindowState want = *normal;
    want.maximized = true;
    EXPECT_EQ(shown(stored_window(*j)), shown(want)) << read_file(j->app("session.toml"));

    // Started again: maximized on the screen, and still over the same
    // rectangle (quit as it came, it stores it again).
    ASSERT_TRUE(j->start()) << j->problem();
    EXPECT_TRUE(wait_until([&] { return inner_size(*j).first == 1920; }))
        << "not maximized: " << xdotool({"getwindowgeometry", j->window()});
    j->settled();
    j->screenshot("maximized");
    ASSERT_EQ(quit(), 0);
    EXPECT_EQ(shown(stored_window(*j)), shown(want)) << read_file(j->app("session.toml"));

    // Un-maximized: the old size. Where it goes is the window manager's
    // under wine (openbox centres it; Windows puts it back at the normal
    // rectangle), on the same screen.
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_TRUE(wait_until([&] { return inner_size(*j).first == 1920; }));
    j->settled();
    toggle_maximized();
    EXPECT_TRUE(wait_until([&] { return inner_size(*j) == std::make_pair(900, 600); }))
        << "restored to " << xdotool({"getwindowgeometry", j->window()});
    j->settled();
    ASSERT_EQ(quit(), 0);
    const std::optional<WindowState> restored = stored_window(*j);
    ASSERT_TRUE(restored) << read_file(j->app("session.toml"));
    EXPECT_EQ(std::make_tuple(restored->width, restored->height, restored->maximized),
              std::make_tuple(900u, 600u, false))
        << shown(restored);
    EXPECT_TRUE(restored->x + 80 > 0 && restored->x + 80 < 1920 && restored->y >= 0 &&
                restored->y + 40 < 1080)
        << "off the screen: " << shown(restored);
}

TEST_F(WindowsUse, AnExportedPageIsTheLinuxBuildsExport) {
    const std::string note =
        "# Export\n\nSome **bold** text, `code` and a list:\n\n- one\n- two\n\n| a | b "
        "|\n|---|---|\n"
        "| 1 | 2 |\n\n\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\n";
    write_file(j->work("page.md"), note);
    ASSERT_TRUE(j->start({windows_path(j->work("page.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("page.md"), 30s), titled("page.md"));
    // Through the command palette: Export as HTML.
    j->keys({"ctrl+shift+p"});
    j->type("Export as HTML\n");
    const std::string html = j->work("page.html");
    ASSERT_TRUE(wait_until([&] { return file_exists(html) && !read_file(html).empty(); }, 30s))
        << "no page beside the note";
    // The Linux build's export of the same note.
    const auto linux_page = render_export_page(Rope::from_text(note), "page.html");
    ASSERT_TRUE(linux_page.ok()) << linux_page.error();
    EXPECT_EQ(read_file(html), *linux_page);
}

TEST_F(WindowsUse, CtrlClickOnALinkOpensItWithTheDesktopsOpener) {
    const std::string note = "See [the site](https://example.com/page?q=1) now.\n";
    write_file(j->work("links.md"), note);
    ASSERT_TRUE(j->start({windows_path(j->work("links.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("links.md"), 30s), titled("links.md"));
    // Where the link's text is, by the Linux build's layout of the note
    // (the caret elsewhere, so its markers stay hidden as in the window).
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.set_text(note, note.size());
    const auto spot = layout.caret_spot(note.find("site"));
    ASSERT_TRUE(spot);
    // ShellExecuteW under wine hands a URL to winebrowser, which runs the
    // desktop's opener: the journey's stand-in xdg-open records it.
    j->move(spot->x, spot->y);
    xdotool({"keydown", "ctrl"});
    j->click(spot->x, spot->y);
    xdotool({"keyup", "ctrl"});
    EXPECT_TRUE(wait_until([&] { return !j->calls("xdg-open").empty(); }, 30s))
        << "the opener was not run";
    const auto calls = j->calls("xdg-open");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "https://example.com/page?q=1");
}

}  // namespace
}  // namespace tsry::journey
