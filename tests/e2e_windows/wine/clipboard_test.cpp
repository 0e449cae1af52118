// label: windows_e2e
// links: tsry_journey
// timeout: 400
// The Windows program's clipboard under wine, read and filled by xclip on
// the same X server: wine serves the Windows clipboard as X's CLIPBOARD
// selection (its CR LF leaves as LF, an X program's LF comes in as CR LF).
// A selection copied in tessary.exe is what `xclip -o` reads; what
// `xclip -i` offered is pasted with the note's line ending, emoji and
// megabytes of it included.
#include <gtest/gtest.h>

#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

// A few megabytes: wine carried 96 both ways here, in some 11 s each.
constexpr size_t kBigBytes = 4u << 20;

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

// The line that many times.
std::string repeated(const std::string& line, size_t times) {
    std::string out;
    out.reserve(line.size() * times);
    for (size_t i = 0; i < times; ++i) out += line;
    return out;
}

// The text with each "\n" made the line ending.
std::string with_ending(const std::string& text, const std::string& ending) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += ending;
        else
            out += c;
    }
    return out;
}

using WindowsClipboard = WineJourneyTest;

TEST_F(WindowsClipboard, ASelectionCopiedIsWhatXclipReads) {
    const std::string note = "first line\nsecond \U0001F600 line caf\u00e9\nthird\n";
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("clip.md"), note);
    ASSERT_TRUE(j->start({windows_path(j->work("clip.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("clip.md"), 30s), titled("clip.md"));
    struct Case {
        const char* what;
        std::vector<std::string> select;
        std::string copied;
    };
    const Case cases[] = {
        // The emoji is one character to the caret (two UTF-16 units): the
        // eighth step ends past it.
        {"a word and the emoji",
         {"ctrl+Home", "Down", "shift+Right", "shift+Right", "shift+Right", "shift+Right",
          "shift+Right", "shift+Right", "shift+Right", "shift+Right"},
         "second \U0001F600"},
        {"lines across",
         {"ctrl+Home", "Down", "shift+ctrl+End"},
         "second \U0001F600 line caf\u00e9\nthird\n"},
        {"the whole note", {"ctrl+a"}, note},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        j->keys(c.select);
        j->keys({"ctrl+c"});
        std::string got;
        EXPECT_TRUE(wait_until([&] { return (got = j->clipboard()) == c.copied; }, 20s))
            << "xclip read \"" << shown(got) << "\"";
    }
    // Copying changed nothing.
    EXPECT_EQ(j->title(), titled("clip.md"));
    j->screenshot("copied");
}

// The note's line ending, LF or CR LF.
class WindowsPaste : public WineJourneyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowsPaste, TextFromXPastesWithTheNotesLineEnding) {
    const std::string ending = GetParam();
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("paste.md"), "start" + ending);
    ASSERT_TRUE(j->start({windows_path(j->work("paste.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("paste.md"), 30s), titled("paste.md"));
    struct Case {
        const char* what;
        std::string offered;
        std::string saved;
    };
    const std::string big_line = "- a pasted line, caf\u00e9 \U0001F600 \u05e9\u05dc\u05d5\u05dd";
    const size_t lines = kBigBytes / (big_line.size() + 2);
    const std::string big = repeated(big_line + "\r\n", lines);
    const std::string big_saved = repeated(big_line + ending, lines);
    const Case cases[] = {
        {"CR LF and an emoji", "pasted \U0001F600 one\r\ntwo\r\n",
         with_ending("pasted \U0001F600 one\ntwo\n", ending)},
        {"a lone CR and a lone LF", "a\rb\nc", with_ending("a\nb\nc", ending)},
        {"four megabytes", big, big_saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto began = std::chrono::steady_clock::now();
        const std::string file = j->log("offered");
        write_file(file, c.offered);
        ASSERT_TRUE(xclip_in(display, file)) << "xclip did not take the clipboard";
        // The whole note replaced by the paste, then saved.
        j->keys({"ctrl+a", "ctrl+v"});
        ASSERT_EQ(j->wait_title("\u25cf " + titled("paste.md"), 60s),
                  "\u25cf " + titled("paste.md"));
        j->keys({"ctrl+s"});
        const std::string saved = wait_for_text(j->work("paste.md"), c.saved, 60s);
        EXPECT_EQ(saved.size(), c.saved.size());
        EXPECT_TRUE(saved == c.saved) << "saved \"" << shown(saved.substr(0, 200)) << "\"";
        ASSERT_EQ(j->wait_title(titled("paste.md"), 30s), titled("paste.md"));
        std::cerr << shown(ending) << " note, " << c.what << ": pasted and saved in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - began)
                         .count()
                  << " ms\n";
    }
    j->screenshot("pasted");
}

INSTANTIATE_TEST_SUITE_P(LineEndings, WindowsPaste, ::testing::Values("\n", "\r\n"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param[0] == '\r' ? "CrLf" : "Lf");
                         });

TEST_F(WindowsClipboard, MegabytesCopiedOutAreWhatXclipReads) {
    const std::string line = "- a line of the big note, caf\u00e9 \U0001F600, to copy\n";
    const std::string note = repeated(line, kBigBytes / line.size());
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("big.md"), note);
    ASSERT_TRUE(j->start({windows_path(j->work("big.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("big.md"), 30s), titled("big.md"));
    // Selected and copied until the whole note has loaded: a selection made
    // while it loads holds only what has arrived.
    std::string copied;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_until(
        [&] {
            j->keys({"ctrl+a", "ctrl+c"});
            copied = j->clipboard(120s);
            return copied.size() == note.size();
        },
        180s))
        << copied.size() << " of " << note.size() << " bytes";
    std::cerr << "four megabytes copied and read in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - began)
                     .count()
              << " ms\n";
    EXPECT_TRUE(copied == note) << "xclip read other bytes than the note's";
}

}  // namespace
}  // namespace tsry::journey
