// label: e2e
// links: tsry_shell tsry_journey
// Files dropped from another program: a drag source of the tests' own
// (tests/support/xdnd_source.cpp) offers text/uri-list over XDND, and
// xdotool carries it from its window onto the program's, as a hand drags
// from a file manager.
#include <gtest/gtest.h>

#include "support/journey.h"
#include "support/journey_layout.h"

namespace tsry::journey {
namespace {

std::string file_uri(const std::string& path) {
    return "file://" + path;
}

class Drops : public JourneyTest {
  protected:
    void SetUp() override {
        JourneyTest::SetUp();
        for (const char* f : {"one", "other", "third"}) j.dir.make_folder(f);
        write_file(j.dir.at("one/a.md"), "alpha\n");
        write_file(j.dir.at("other/b.md"), "bravo\n");
        write_file(j.dir.at("other/c.md"), "charlie\n");
        write_file(j.dir.at("third/d.md"), "delta\n");
        ASSERT_TRUE(j.start()) << j.problem();
        layout.resize(1280, 800);
    }

    // Drags the URIs from the source's window onto the middle of the
    // program's; whether the program took the drop and said it is done.
    bool drop(const std::vector<std::string>& uris) {
        const auto end = drag_from_source(j, uris, "source-" + std::to_string(++drops_), 20s);
        if (!end) return false;
        EXPECT_EQ(end->status, 0) << "the drop did not finish: " << end->said;
        return end->status == 0 && end->said.find("finished 1") != std::string::npos;
    }

    // Whether session.toml comes to hold all the texts.
    bool session_holds(const std::vector<std::string>& texts) {
        return wait_until(
            [&] {
                const std::string s = read_file(j.app("session.toml"));
                for (const std::string& t : texts)
                    if (s.find(t) == std::string::npos) return false;
                return true;
            },
            20s);
    }

    HeadlessLayout layout;
    int drops_ = 0;
};

TEST_F(Drops, FilesOfOneDropAreTakenInTheirOrder) {
    // The same drops three times over give the same tabs every time.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(drop({file_uri(j.dir.at("one/a.md"))}));
        EXPECT_EQ(j.wait_title("a.md \u2014 Tessary"), "a.md \u2014 Tessary");

        // Two files of one folder and one of a third: the first makes its
        // folder the workspace, the second opens beside it, the third is
        // named as not opened.
        ASSERT_TRUE(drop({file_uri(j.dir.at("other/b.md")), file_uri(j.dir.at("other/c.md")),
                          file_uri(j.dir.at("third/d.md"))}));
        EXPECT_EQ(j.wait_title("c.md \u2014 Tessary"), "c.md \u2014 Tessary");
        EXPECT_TRUE(layout.status_shown(j, "Not opened: d.md is in another folder"))
            << "the status does not name the file left out";
        EXPECT_TRUE(session_holds(
            {"workspace = \"" + j.dir.at("other") + "\"", "path = \"b.md\"", "path = \"c.md\""}))
            << read_file(j.app("session.toml"));
        EXPECT_EQ(read_file(j.app("session.toml")).find("d.md"), std::string::npos);
    }
    j.screenshot("two-of-three-opened");
}

TEST_F(Drops, LocalhostIsThisMachineAndOtherHostsAreRefused) {
    ASSERT_TRUE(drop({"file://localhost" + j.dir.at("one/a.md")}));
    EXPECT_EQ(j.wait_title("a.md \u2014 Tessary"), "a.md \u2014 Tessary");

    ASSERT_TRUE(drop({"file://far-away.example" + j.dir.at("other/b.md")}));
    EXPECT_TRUE(layout.status_shown(j, "Cannot open this file"))
        << "a file of another machine is dropped without a word";
    EXPECT_EQ(j.title(), "a.md \u2014 Tessary");
}

TEST_F(Drops, UnsavedEditsRefuseAnotherFolderAtOnce) {
    j.type("draft");
    ASSERT_EQ(j.wait_title("\u25cf Untitled.md \u2014 Tessary"),
              "\u25cf Untitled.md \u2014 Tessary");
    ASSERT_TRUE(drop({file_uri(j.dir.at("one/a.md"))}));
    // Shown by the drop's own frame: nothing else happens on the window.
    EXPECT_TRUE(layout.status_shown(j, "Save your edits before changing workspace.", 2s))
        << "the refusal is not shown at once";
    EXPECT_EQ(j.title(), "\u25cf Untitled.md \u2014 Tessary");
    j.screenshot("refused");
}

}  // namespace
}  // namespace tsry::journey
