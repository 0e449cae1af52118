// label: commands
// Opening links and comparing texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "commands_fixture.h"
#include "platform/launch/launch.h"
#include "support/temp_folder.h"
#include "ui/overlay/text_matches.h"

namespace tsry::commands_test {
namespace {

// Checks open_link against the URL opener in the test services, which records every URL it is
// handed in h.services.opened_urls. A second test checks that a false return from the opener is
// passed on. A third runs the desktop opener against a shell script named xdg-open placed first on
// PATH, to see the exact arguments it receives. Last, text_matches is tested on its own for case
// handling and length.
class LinkTest : public CommandsTest {};

TEST_F(LinkTest, OnlyPrintableWebAndMailLinksReachTheOpener) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme match ignores case, and only http, https and mailto pass. Any control character
    // (tab, LF, CR, DEL, U+0085) or the lone byte 0xff, which is not valid UTF-8, rejects the URL.
    // So do "http:/" and the empty string.
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"Http://x", true},
        {"mailto:someone@example.org", true},
        {"https://example.org/caf\u00e9", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://exa\tmple.org", false},
        {"https://example.org/\n", false},
        {"https://example.org/\r", false},
        {"https://example.org/\x7f", false},
        {"https://example.org/\u0085", false},
        {"https://example.org/\xff", false},
        {"http:/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        h.services.opened_urls.clear();
        EXPECT_EQ(open_link(app().services, c.url), c.opened) << c.url;
        EXPECT_EQ(h.services.opened_urls.size(), c.opened ? 1u : 0u) << c.url;
        if (c.opened) {
            // An accepted URL reaches the opener unchanged, case and non-ASCII included.
            EXPECT_EQ(h.services.opened_urls[0], c.url);
        }
    }
}

TEST_F(LinkTest, AnOpenerThatDidNotStartIsReported) {
    app().services.open_url = [](const std::string&) { return false; };
    EXPECT_FALSE(open_link(app().services, "https://example.org"));
}

TEST_F(LinkTest, TheDesktopOpenerGetsTheUrlAsItsOnlyArgument) {
    TempFolder dir;
    // The script writes each argument followed by "|" to a file beside itself, so the file shows
    // how many arguments arrived.
    dir.write("xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n");
    ::chmod(dir.at("xdg-open").c_str(), 0755);
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path + ":" + old_path).c_str(), 1);
    app().services.open_url = open_url_with_desktop;

    EXPECT_FALSE(open_link(app().services, "file:///etc/passwd"));
    EXPECT_FALSE(open_link(app().services, "https://a\tb"));
    // The space must stay inside the single argument.
    EXPECT_TRUE(open_link(app().services, "HTTPS://EXAMPLE.ORG/a b"));
    // Polls up to 200 times at 25 ms, about 5 s, for the file. The extra 50 ms gives the write
    // time to finish.
    for (int i = 0; i < 200 && !dir.exists("xdg-open.args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dir.read("xdg-open.args"), "HTTPS://EXAMPLE.ORG/a b|");
    ::setenv("PATH", old_path.c_str(), 1);
}

TEST(TextMatches, CaseAndLength) {
    struct Case {
        bool case_sensitive;
        const char* text;
        const char* s;
        bool want;
    };
    // Case-insensitive matching folds É and é as different letters. Lengths must match exactly, in
    // either mode.
    const Case cases[] = {
        {true, "Word", "Word", true},  {true, "Word", "word", false},
        {false, "Word", "wORD", true}, {false, "Word", "Words", false},
        {false, "", "", true},         {false, "\u00c9", "\u00e9", false},
        {false, "a-b", "A-B", true},   {true, "ab", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_matches(c.case_sensitive, c.text, c.s), c.want)
            << c.text << " / " << c.s << " / " << c.case_sensitive;
}

}  // namespace
}  // namespace tsry::commands_test
