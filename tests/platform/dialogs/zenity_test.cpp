// label: documents_io
// The file dialogs against a stand-in zenity on PATH (a script that logs its
// arguments and answers what the test chose), and without any zenity.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/dialogs/file_dialogs.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

// PATH holds only a folder with the stand-in (or nothing) while it lives.
struct FakeZenity {
    // The folder whose path goes first on PATH; it holds the answers file, the zenity script and
    // the log that the script appends to.
    TempFolder bin;
    // Read before the constructor body changes PATH; if PATH was unset, the destructor sets it to
    // an empty string rather than unsetting it.
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";

    // Each run appends its arguments, one per line, and a "--" line to the
    // log, then answers with the next line of answers ("exit N|output").
    explicit FakeZenity(const std::vector<std::string>& answers, bool installed = true) {
        // The answers file is written before any run. The script appends its own "--" line before
        // it counts, so run n reads answer line n.
        std::ofstream a(bin.at("answers"));
        for (const std::string& line : answers) a << line << "\n";
        a.close();
        if (installed) {
            std::ofstream s(bin.at("zenity"));
            // The script splits each answer at the first "|": "0|/home/u/a.md" exits 0 and prints
            // the path, while "1|" prints nothing and exits 1. "warn" writes a Gtk warning to
            // stderr and exits 1.
            s << "#!/bin/sh\n"
                 "dir=$(dirname \"$0\")\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/log\"; done\n"
                 "echo -- >> \"$dir/log\"\n"
                 "n=$(grep -c -- '^--$' \"$dir/log\")\n"
                 "line=$(sed -n \"${n}p\" \"$dir/answers\")\n"
                 "code=${line%%|*}; out=${line#*|}\n"
                 "[ -n \"$out\" ] && printf '%s\\n' \"$out\"\n"
                 "[ \"$code\" = warn ] && { echo '(zenity:1): Gtk-WARNING **: 1.0: cannot open "
                 "display: :9' >&2; exit 1; }\n"
                 "exit $code\n";
            s.close();
            ::chmod(bin.at("zenity").c_str(), 0755);
        }
        ::setenv("PATH", (bin.path + ":/usr/bin:/bin").c_str(), 1);
        // Without the script, PATH is only the empty folder, so no zenity can be found anywhere.
        if (!installed) ::setenv("PATH", bin.path.c_str(), 1);
    }
    ~FakeZenity() { ::setenv("PATH", old_path.c_str(), 1); }

    // The argument lists of the runs so far.
    std::vector<std::vector<std::string>> runs() const {
        // Starts with one open list. Each "--" closes it and opens the next, so the list after the
        // last "--" is always empty and is popped below. For example, "a b -- c --" gives
        // [[a,b],[c],[]] and then [[a,b],[c]]. With no log yet, [[]] becomes empty.
        std::vector<std::vector<std::string>> out(1);
        std::ifstream in(bin.at("log"));
        for (std::string line; std::getline(in, line);) {
            if (line == "--") {
                out.emplace_back();
            } else {
                out.back().push_back(line);
            }
        }
        out.pop_back();
        return out;
    }
};

using Answer = Result<std::optional<std::string>, std::string>;

// Records the error text as a test failure and still returns nullopt, so the comparison that
// follows runs.
std::optional<std::string> chosen(const Answer& a) {
    EXPECT_TRUE(a.ok()) << (a.ok() ? "" : a.error());
    return a.ok() ? *a : std::nullopt;
}

TEST(ZenityDialogs, EachKindRunsItsArgumentVector) {
    TempFolder dir;
    // The save answer lies in a real folder because a save answer whose folder cannot be resolved
    // comes back as nullopt.
    FakeZenity z({"0|/home/u/notes", "0|/home/u/a.md", "0|" + dir.at("b.md")});
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::ChooseFolder)), "/home/u/notes");
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::OpenFile)), "/home/u/a.md");
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), dir.at("b.md"));
    auto runs = z.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"--file-selection", "--directory",
                                                 "--title=Choose your Markdown workspace"}));
    EXPECT_EQ(runs[1], (std::vector<std::string>{
                           "--file-selection", "--title=Open file",
                           "--file-filter=Markdown (*.md;*.markdown) | *.md *.markdown",
                           "--file-filter=All files | *"}));
    EXPECT_EQ(runs[2],
              (std::vector<std::string>{
                  "--file-selection", "--save", "--confirm-overwrite", "--filename=Untitled.md",
                  "--title=Save as", "--file-filter=Markdown (*.md;*.markdown) | *.md *.markdown",
                  "--file-filter=All files | *"}));
}

// The script prints the path and then a line feed. Only that line feed is dropped; quotes, "$",
// "*" and trailing spaces are kept. Exit 1, and exit 0 with empty output, both give nullopt.
TEST(ZenityDialogs, PathIsTakenAsPrintedButForItsLineFeed) {
    FakeZenity z({"0|/tmp/a b/it's \"$HOME\" *.md  ", "1|", "0|"});
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::OpenFile)), "/tmp/a b/it's \"$HOME\" *.md  ");
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::OpenFile)), std::nullopt);  // cancelled
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::OpenFile)), std::nullopt);  // nothing chosen
}

// Compared with the canonical workspace root and the open files later, a
// save answer comes back in the same form.
TEST(ZenityDialogs, SaveAnswerComesBackWithItsFolderResolved) {
    TempFolder dir;
    dir.make_folder("real/sub");
    dir.link(dir.at("real"), "via");
    // "via" links to "real", so "via/sub/.." leads to "real". "gone" does not exist.
    FakeZenity z({"0|" + dir.at("via/sub/../n.md"), "0|" + dir.at("gone/n.md")});
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), dir.at("real/n.md"));
    // A folder that cannot be resolved has nothing to save into.
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), std::nullopt);
}

TEST(ZenityDialogs, SaveNameWithoutExtensionGetsMd) {
    TempFolder dir;
    // "plan." already ends in a dot, so it gets "md" and not a second dot.
    FakeZenity z({"0|" + dir.at("ideas"), "0|" + dir.at("notes.txt"), "0|" + dir.at("plan.")});
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), dir.at("ideas.md"));
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), dir.at("notes.txt"));
    EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), dir.at("plan.md"));
    // Three runs means no question was shown, because none of the named files existed.
    EXPECT_EQ(z.runs().size(), 3u);  // no file existed: nothing asked
}

TEST(ZenityDialogs, ExistingFileWithTheAddedExtensionIsAskedAbout) {
    TempFolder dir;
    dir.write("ideas.md", "keep me");
    // Replace: yes.
    {
        // Zenity's own overwrite check only sees "ideas", so the existing "ideas.md" has to be
        // asked about in a second run. "0|" answers yes.
        FakeZenity z({"0|" + dir.at("ideas"), "0|"});
        EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), dir.at("ideas.md"));
        auto runs = z.runs();
        ASSERT_EQ(runs.size(), 2u);
        // The log writes one argument per line, so these last two entries may be one argument
        // holding a line feed.
        EXPECT_EQ(runs[1], (std::vector<std::string>{"--question", "--no-markup", "--title=Save as",
                                                     "--text=ideas.md already exists.",
                                                     "Do you want to replace it?"}));
    }
    // No: back to the dialog with the full name; then another name.
    {
        // "1|" answers no, so the save dialog runs again. "other.md" does not exist, so no
        // question follows.
        FakeZenity z({"0|" + dir.at("ideas"), "1|", "0|" + dir.at("other")});
        EXPECT_EQ(chosen(show_file_dialog(NativeDialog::SaveAs)), dir.at("other.md"));
        auto runs = z.runs();
        ASSERT_EQ(runs.size(), 3u);
        // Index 3 comes after "--file-selection", "--save" and "--confirm-overwrite"; the name
        // offered is the one with the extension added.
        EXPECT_EQ(runs[2][3], "--filename=" + dir.at("ideas.md"));
    }
    // No run writes the file; its text is unchanged.
    EXPECT_EQ(dir.read("ideas.md"), "keep me");
}

TEST(ZenityDialogs, NoZenityIsAFailureNotACancel) {
    // An empty answer list is fine here, because no run can happen.
    FakeZenity z({}, false);
    for (NativeDialog kind :
         {NativeDialog::ChooseFolder, NativeDialog::OpenFile, NativeDialog::SaveAs}) {
        Answer a = show_file_dialog(kind);
        ASSERT_FALSE(a.ok());
        EXPECT_EQ(a.error(), "zenity is not installed");
    }
}

TEST(ZenityDialogs, NoDisplayAndOtherEndsAreFailures) {
    // "warn" exits 1 like a cancel, but its stderr makes it a failure whose message is cut down to
    // the display part. For "255|", only the failure is checked.
    FakeZenity z({"warn|", "5|", "255|"});
    Answer display = show_file_dialog(NativeDialog::OpenFile);
    ASSERT_FALSE(display.ok());
    EXPECT_EQ(display.error(), "cannot open display: :9");
    Answer timeout = show_file_dialog(NativeDialog::OpenFile);
    ASSERT_FALSE(timeout.ok());
    EXPECT_EQ(timeout.error(), "zenity ended with status 5");
    EXPECT_FALSE(show_file_dialog(NativeDialog::OpenFile).ok());
}

TEST(MarkdownExtension, AddedOnlyWhenTheLastNameHasNone) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the last path name counts. The dot in "a.b" is ignored, and any extension such as "v2"
    // is kept. A leading dot, as in ".hidden", is not an extension.
    for (const Case& c : std::vector<Case>{{"/a/ideas", "/a/ideas.md"},
                                           {"/a/ideas.md", "/a/ideas.md"},
                                           {"/a/archive.v2", "/a/archive.v2"},
                                           {"/a.b/ideas", "/a.b/ideas.md"},
                                           {"/a/.hidden", "/a/.hidden.md"},
                                           {"/a/plan.", "/a/plan.md"}}) {
        EXPECT_EQ(with_markdown_extension(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace tsry
