// One journey with the names Windows users have, run by the Linux build's
// journeys and by the Windows program's under wine with the same table and
// the same expectations, so that what each shows can be compared: a
// workspace "Café ñotes" in a profile-like folder "Users/José/Documents",
// notes named "Crème brûlée.md", "日本語.md" and "emoji 🙂.md", and the
// program itself in a folder "Programme Café" (settings.toml and
// session.toml are made beside it).
//
// The names reach the program from the command line, the file system (the
// tree and the scan), Go to file, workspace search, the session and the
// recent folders; what is typed is ASCII (xdotool's typing of other
// characters goes through a keymap change that wine does not follow), so
// New note and Rename make ASCII names inside the workspace.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/buffer/rope.h"
#include "core/export/export_html.h"
#include "support/journey.h"

namespace tsry::journey {

inline constexpr const char* kNamesProgramFolder = "Programme Caf\u00e9";
inline constexpr const char* kNamesProfile = "Users/Jos\u00e9/Documents";
inline constexpr const char* kNamesWorkspace = "Caf\u00e9 \u00f1otes";
inline constexpr const char* kNamesElsewhere = "Users/Jos\u00e9/Desktop/\u00c9bauches";

struct NamedNote {
    std::string file;  // its name in the workspace
    std::string text;  // its text (an ASCII word to search for in it)
};

inline const std::vector<NamedNote>& named_notes() {
    static const std::vector<NamedNote> notes = {
        {"Cr\u00e8me br\u00fbl\u00e9e.md", "# Dessert\n\ncream and sugar\n"},
        {"\u65e5\u672c\u8a9e.md", "# \u65e5\u672c\u8a9e\n\nsushi\n"},
        {"emoji \U0001F642.md", "smile\n"},
    };
    return notes;
}

inline std::string names_titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

// How the system the journey runs on is driven.
struct NamesSystem {
    // The form of a path the program is started with (the Linux path itself,
    // or wine's Z: form of it).
    std::function<std::string(const std::string&)> argument;
    // Whether the process is seen to end after its window closed. Under
    // wine 8, a tessary.exe quit with Alt+F4 after a note was opened through
    // Go to file has left wine's process list (winedbg's "info process")
    // while its Unix process stays, its two threads waiting on the
    // wineserver's pipe; the window is gone and session.toml written, which
    // is what the journey looks at there.
    bool process_ends = true;
    // Answers the save dialog that Ctrl+S opens for an untitled note with
    // the path, typed: the zenity stand-in's queue, or wine's own dialog.
    std::function<void(Journey&, const std::string&)> save_as;
};

// Quits with Alt+F4 (nothing unsaved): the window goes, and with it the
// process where the system shows that.
inline void quit_names_journey(Journey& j, const NamesSystem& system) {
    j.keys({"alt+F4"});
    if (system.process_ends) {
        ASSERT_EQ(j.wait_for_exit_or_leave(30s), 0) << "the program did not end";
    } else {
        ASSERT_TRUE(wait_until([&] { return j.title().empty(); }, 30s))
            << "the window did not close";
    }
}

// A file URI as file managers write it: every byte outside the unreserved
// characters and "/" percent-encoded (RFC 8089, RFC 3986).
inline std::string names_file_uri(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Drags the file from a drag source of the tests' own onto the middle of
// the program's window; whether the drop finished.
inline bool names_drop(Journey& j, const std::string& path) {
    const auto end = drag_from_source(j, {names_file_uri(path)}, "names-drop-source", 30s);
    return end && end->status == 0;
}

// The journey's steps.
inline void run_names_journey(Journey& j, const NamesSystem& system) {
    const auto& to_argument = system.argument;
    const std::string workspace = j.dir.at(std::string(kNamesProfile) + "/" + kNamesWorkspace);
    j.dir.make_folder(std::string(kNamesProfile) + "/" + kNamesWorkspace);
    j.dir.make_folder(kNamesElsewhere);
    for (const NamedNote& n : named_notes())
        j.dir.write(std::string(kNamesProfile) + "/" + kNamesWorkspace + "/" + n.file, n.text);
    const std::string elsewhere = j.dir.at(std::string(kNamesElsewhere) + "/brouillon.md");
    write_file(elsewhere, "draft\n");
    const std::string dropped_name = "No\u00ebl \u65e5\u8a18.md";
    const std::string dropped = j.dir.at(std::string(kNamesElsewhere) + "/" + dropped_name);
    write_file(dropped, "gifts\n");
    write_file(j.app("settings.toml"), "autosave = false\n");
    const std::string& creme = named_notes()[0].file;
    const std::string& nihongo = named_notes()[1].file;
    const std::string& emoji = named_notes()[2].file;

    // The command line: the title and the tab read the name.
    ASSERT_TRUE(j.start({to_argument(workspace + "/" + creme)})) << j.problem();
    ASSERT_EQ(j.wait_title(names_titled(creme), 30s), names_titled(creme));
    j.screenshot("names-opened");

    // Go to file, once the scan has listed the notes.
    j.keys({"ctrl+p"});
    j.type("emoji");
    j.settled();
    j.keys({"Return"});
    EXPECT_EQ(j.wait_title(names_titled(emoji)), names_titled(emoji));

    // Search the workspace: the hit opens its note.
    j.keys({"ctrl+shift+f"});
    j.type("sushi");
    j.settled();
    j.screenshot("names-searched");
    j.keys({"Return"});
    ASSERT_EQ(j.wait_title(names_titled(nihongo)), names_titled(nihongo));

    // Export: the page beside the note under the note's name, with its name
    // as the title, as the Linux build renders it.
    j.keys({"ctrl+shift+p"});
    j.type("Export as HTML\n");
    const std::string page_name = "\u65e5\u672c\u8a9e.html";
    const std::string page = workspace + "/" + page_name;
    EXPECT_TRUE(wait_until([&] { return file_exists(page) && !read_file(page).empty(); }, 30s))
        << "no page " << page_name;
    const auto rendered = render_export_page(Rope::from_text(named_notes()[1].text), page_name);
    ASSERT_TRUE(rendered.ok()) << rendered.error();
    EXPECT_EQ(read_file(page), *rendered);
    EXPECT_NE(read_file(page).find("<title>\u65e5\u672c\u8a9e</title>"), std::string::npos);

    // New note and Rename inside the workspace.
    j.keys({"ctrl+shift+p"});
    j.type("New note in workspace");
    j.settled();
    j.keys({"Return"});
    j.settled();
    j.type("plain.md\n");
    ASSERT_EQ(j.wait_title(names_titled("plain.md")), names_titled("plain.md"));
    EXPECT_TRUE(wait_until([&] { return file_exists(workspace + "/plain.md"); }));
    j.keys({"F2"});
    j.settled();
    j.keys({"ctrl+a"});
    j.type("renamed.md\n");
    EXPECT_EQ(j.wait_title(names_titled("renamed.md")), names_titled("renamed.md"));
    EXPECT_TRUE(wait_until([&] { return file_exists(workspace + "/renamed.md"); }));
    // Quit: session.toml beside the program holds the names as they are.
    quit_names_journey(j, system);
    const std::string session = read_file(j.app("session.toml"));
    EXPECT_NE(session.find(std::string("Jos\u00e9")), std::string::npos) << session;
    // The workspace line ends with the folder's name (between single quotes
    // when the path holds a backslash, as Windows paths do).
    const size_t line = session.find("workspace = ");
    const std::string workspace_line =
        line == std::string::npos ? "" : session.substr(line, session.find('\n', line) - line);
    EXPECT_TRUE(workspace_line.ends_with(std::string(kNamesWorkspace) + "\"") ||
                workspace_line.ends_with(std::string(kNamesWorkspace) + "'"))
        << workspace_line;
    for (const std::string& name :
         {"path = \"" + creme + "\"", "path = \"" + nihongo + "\"", "path = \"" + emoji + "\"",
          std::string("path = \"renamed.md\"")})
        EXPECT_NE(session.find(name), std::string::npos) << name << " in\n" << session;
    EXPECT_TRUE(file_exists(j.app("settings.toml")));

    // Started again without a file: the same workspace and tabs, the last
    // one active.
    ASSERT_TRUE(j.start()) << j.problem();
    EXPECT_EQ(j.wait_title(names_titled("renamed.md"), 30s), names_titled("renamed.md"));
    j.keys({"ctrl+p"});
    j.type("me br");
    j.settled();
    j.keys({"Return"});
    EXPECT_EQ(j.wait_title(names_titled(creme)), names_titled(creme));

    // Another folder's note on the command line makes it the workspace; the
    // recent folders then offer "Café ñotes" again, by its name.
    quit_names_journey(j, system);
    ASSERT_TRUE(j.start({to_argument(elsewhere)})) << j.problem();
    ASSERT_EQ(j.wait_title(names_titled("brouillon.md"), 30s), names_titled("brouillon.md"));
    j.keys({"ctrl+shift+p"});
    j.type("Open recent folder");
    j.settled();
    j.keys({"Return"});
    j.settled();
    j.type("otes");
    j.settled();
    j.screenshot("names-recent");
    j.keys({"Return"});
    j.settled();
    j.keys({"ctrl+p"});
    j.type("emoji");
    j.settled();
    j.keys({"Return"});
    EXPECT_EQ(j.wait_title(names_titled(emoji)), names_titled(emoji));

    // Save As typed with the profile's and the first workspace's names.
    j.keys({"ctrl+n"});
    ASSERT_EQ(j.wait_title(names_titled("Untitled.md")), names_titled("Untitled.md"));
    j.type("tarte");
    ASSERT_EQ(j.wait_title("\u25cf " + names_titled("Untitled.md")),
              "\u25cf " + names_titled("Untitled.md"));
    const std::string saved = workspace + "/Tarte tatin.md";
    system.save_as(j, saved);
    EXPECT_EQ(j.wait_title(names_titled("Tarte tatin.md"), 30s), names_titled("Tarte tatin.md"));
    EXPECT_TRUE(wait_until([&] { return read_file(saved) == "tarte"; }, 30s)) << read_file(saved);

    // A note dropped from the other folder makes that folder the workspace.
    ASSERT_TRUE(names_drop(j, dropped));
    EXPECT_EQ(j.wait_title(names_titled(dropped_name), 30s), names_titled(dropped_name));
}

}  // namespace tsry::journey
