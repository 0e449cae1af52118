// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// The Windows program's own dialogs under wine, answered through X as a
// user answers them: an untitled note written with Markdown's help and
// saved through the real save dialog (prefilled with "Untitled.md") to a
// typed path; a workspace chosen in the real folder picker, its notes
// listed in the tree and one opened by the quick open; a note saved into the
// workspace by the path a user types ("Z:\…", where the workspace root is
// "\\?\Z:\…") is the tree's file, and a workspace file chosen in the open
// dialog opens beside unsaved edits.
#include <gtest/gtest.h>

#include "support/journey_layout.h"
#include "support/plan_note.h"
#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

class WindowsDialogs : public WineJourneyTest {
  protected:
    // The dialog's window, once shown with a title matching the pattern;
    // empty when none came in time. Searched again when a search ends
    // early: xdotool gives up on the X error a window gone while it looks
    // causes, and wine makes and drops windows of its own as a dialog opens.
    std::string dialog_named(const std::string& pattern) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kDialogSeconds);
        std::string id;
        while (id.empty() && j->running() && std::chrono::steady_clock::now() < until) {
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(
                until - std::chrono::steady_clock::now());
            id = window_named(pattern, int(std::max<int64_t>(1, left.count())));
        }
        return id;
    }
    // A screenshot of the dialog's window, kept in the build folder too.
    void look_at(const std::string& dialog, const std::string& name) {
        const std::string png = j->log(name + ".png");
        tool({"/usr/bin/import", "-window", dialog, png});
        keep_picture(png, "windows-" + name + ".png");
    }
    // What the dialog's focused field holds: selected and copied with the
    // keys once the X focus is the dialog's, read from the clipboard by xclip.
    std::string field_text(const std::string& dialog) {
        xdotool({"windowactivate", "--sync", dialog});
        if (!wait_until([&] { return first_line(xdotool({"getwindowfocus"})) == dialog; }, 30s))
            return "(the dialog never had the focus)";
        std::string got;
        wait_until(
            [&] {
                xdotool({"key", "--delay", "30", "ctrl+a", "ctrl+c"});
                got = j->clipboard();
                return !got.empty();
            },
            30s);
        return got;
    }
};

TEST_F(WindowsDialogs, AnUntitledNoteIsSavedThroughTheSaveDialog) {
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_EQ(j->wait_title(titled("Untitled.md"), 30s), titled("Untitled.md"));
    // The note as typed, and what the Linux build's editor holds after the
    // same keys.
    const std::string want = type_plan_note(*j);
    ASSERT_EQ(j->wait_title("\u25cf " + titled("Untitled.md")), "\u25cf " + titled("Untitled.md"));
    ASSERT_EQ(shown(want), "# Plan\\n- one\\n- two\\n- **bold**");

    j->keys({"ctrl+s"});
    const std::string dialog = dialog_named("^Save As$");
    ASSERT_FALSE(dialog.empty()) << "no save dialog";
    j->screenshot("typed");
    look_at(dialog, "save-dialog");
    EXPECT_EQ(field_text(dialog), "Untitled.md");
    const std::string path = j->work("plan.md");
    ASSERT_EQ(answer_file_dialog(display, dialog, windows_path(path)), "");
    EXPECT_EQ(shown(wait_for_text(path, want)), shown(want));
    EXPECT_EQ(j->wait_title(titled("plan.md")), titled("plan.md"));
    j->screenshot("saved");
}

TEST_F(WindowsDialogs, AWorkspaceIsChosenInTheFolderPicker) {
    const std::string notes = j->work("notes");
    for (const char* f : {"notes", "notes/journal"}) j->dir.make_folder("work/" + std::string(f));
    write_file(notes + "/alpha.md", "# Alpha\n");
    write_file(notes + "/beta.md", "# Beta\n\nthe second note\n");
    write_file(notes + "/journal/monday.md", "# Monday\n");
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_EQ(j->wait_title(titled("Untitled.md"), 30s), titled("Untitled.md"));

    j->keys({"ctrl+o"});
    const std::string dialog = dialog_named("^Choose your Markdown workspace$");
    ASSERT_FALSE(dialog.empty()) << "no folder picker";
    look_at(dialog, "folder-picker");
    ASSERT_EQ(answer_file_dialog(display, dialog, windows_path(notes)), "");

    // The tree lists the folder's entries as the program's own layout does:
    // each row from its icon on. The disclosure arrows ("\u25b8", "\u25be")
    // are left out, and with them the workspace's own row, whose name the
    // arrow before it moves: Segoe UI lacks them, and once the list of
    // installed fonts has replaced the five interface fonts (a thread the
    // first frame starts) they fall back to Consolas (DejaVu Sans Mono
    // here) instead of Segoe UI Symbol, as the first frame's Heading menu.
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.open_folder(notes);
    const Picture want = layout.picture();
    for (const char* entry : {"journal", "alpha.md", "beta.md"}) {
        SCOPED_TRACE(entry);
        const auto row =
            layout.region<hit::TreeEntry>([&](const hit::TreeEntry& e) { return e.path == entry; });
        ASSERT_TRUE(row) << "the layout lists no " << entry;
        constexpr int kPastArrow = 26;
        const int x = row->x + kPastArrow, w = int(row->w) - kPastArrow;
        EXPECT_TRUE(j->wait_picture([&](const Picture& p) {
                         return p.same(want, x, row->y, w, int(row->h));
                     }).same(want, x, row->y, w, int(row->h)))
            << "the tree's row differs from the layout's";
    }
    j->screenshot("workspace");

    // Quick open finds a note of it by name.
    j->keys({"ctrl+p"});
    j->type("beta");
    j->settled();
    j->keys({"Return"});
    EXPECT_EQ(j->wait_title(titled("beta.md"), 30s), titled("beta.md"));
    j->screenshot("opened");
}

TEST_F(WindowsDialogs, TheWorkspaceByTheNameAUserTypesIsTheSameFolder) {
    write_file(j->app("settings.toml"), "autosave = false\n");
    j->dir.make_folder("work/ws");
    write_file(j->work("ws/a.md"), "alpha\n");
    ASSERT_TRUE(j->start({windows_path(j->work("ws/a.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("a.md"), 30s), titled("a.md"));

    // A new note saved as "Z:\…\ws\new.md" typed in the save dialog.
    j->keys({"ctrl+n"});
    ASSERT_EQ(j->wait_title(titled("Untitled.md")), titled("Untitled.md"));
    j->type("new note");
    ASSERT_EQ(j->wait_title("\u25cf " + titled("Untitled.md")), "\u25cf " + titled("Untitled.md"));
    j->keys({"ctrl+s"});
    const std::string save = dialog_named("^Save As$");
    ASSERT_FALSE(save.empty()) << "no save dialog";
    ASSERT_EQ(answer_file_dialog(display, save, windows_path(j->work("ws/new.md"))), "");
    EXPECT_EQ(shown(wait_for_text(j->work("ws/new.md"), "new note")), "new note");
    ASSERT_EQ(j->wait_title(titled("new.md")), titled("new.md"));

    // Its row in the tree, where the program's own layout puts it, once
    // the tree lists it.
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.open_folder(j->work("ws"));
    const auto row =
        layout.region<hit::TreeEntry>([&](const hit::TreeEntry& e) { return e.path == "new.md"; });
    ASSERT_TRUE(row) << "the layout lists no new.md";
    const Picture want = layout.picture();
    constexpr int kPastArrow = 26;
    const int x = row->x + kPastArrow, w = int(row->w) - kPastArrow;
    ASSERT_TRUE(j->wait_picture([&](const Picture& p) {
                     return p.same(want, x, row->y, w, int(row->h));
                 }).same(want, x, row->y, w, int(row->h)))
        << "the tree never listed new.md";
    // a.md active, then the tree's new.md: the saved note's own tab.
    j->keys({"ctrl+shift+Tab"});
    ASSERT_EQ(j->wait_title(titled("a.md")), titled("a.md"));
    j->click(centre(*row).x, centre(*row).y);
    ASSERT_EQ(j->wait_title(titled("new.md")), titled("new.md"));

    // Unsaved edits in a new note, and a.md chosen in the open dialog by
    // its typed path: its tab comes to the front, the workspace stays.
    j->keys({"ctrl+n"});
    j->type("draft");
    ASSERT_EQ(j->wait_title("\u25cf " + titled("Untitled.md")), "\u25cf " + titled("Untitled.md"));
    j->keys({"ctrl+shift+l"});
    const std::string open = dialog_named("^Open$");
    ASSERT_FALSE(open.empty()) << "no open dialog";
    ASSERT_EQ(answer_file_dialog(display, open, windows_path(j->work("ws/a.md"))), "");
    EXPECT_EQ(j->wait_title(titled("a.md")), titled("a.md"));
    j->screenshot("same-folder");

    // Quit, the draft discarded: the session holds each file once, both as
    // workspace tabs (no root of their own).
    j->keys({"alt+F4"});
    j->settled();
    j->keys({"d"});
    ASSERT_EQ(j->wait_for_exit_or_leave(30s), 0) << "the program did not end";
    const std::string session = read_file(j->app("session.toml"));
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = session.find(what); at != std::string::npos;
             at = session.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("path = 'new.md'") + count("path = \"new.md\""), 1u) << session;
    EXPECT_EQ(count("path = 'a.md'") + count("path = \"a.md\""), 1u) << session;
    EXPECT_EQ(count("root ="), 0u) << session;
}

}  // namespace
}  // namespace tsry::journey
