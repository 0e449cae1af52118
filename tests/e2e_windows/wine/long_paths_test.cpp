// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// The Windows program in a workspace whose folder path is 300 and 1,200
// characters long, with names outside ASCII on the way: a note made with
// New note, typed in and saved, renamed to a longer name, followed when a
// Linux process changes it, found again by Ctrl+P and by the workspace
// search. Under wine the final path of a handle that long is refused by the
// call that usually names it; the program finds it another way.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}
std::string dirty(const std::string& name) {
    return "\u25cf " + titled(name);
}

// Characters of a path as Windows counts them (UTF-16 units).
size_t units(const std::string& path) {
    size_t n = 0;
    for (unsigned char c : path) {
        if ((c & 0xC0) != 0x80) ++n;
        if (c >= 0xF0) ++n;
    }
    return n;
}

class WindowsLongPaths : public WineJourneyTest, public ::testing::WithParamInterface<size_t> {
  protected:
    // A folder below the work folder whose Windows path (Z:\...) is at least
    // length characters long; its Linux path.
    std::string deep_folder(size_t length) {
        std::string folder = j->work();
        for (int level = 0; units(windows_path(folder)) < length; ++level) {
            folder += "/Café ñotes 日本語 🙂 dossier " + std::to_string(level);
        }
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Chooses the first row of the overlay open with query typed; whether
    // the note named came up.
    bool choose(const std::vector<std::string>& open, const std::string& query,
                const std::string& name) {
        j->keys(open);
        j->type(query);
        // Chosen once the list shows it.
        j->settled();
        j->keys({"Return"});
        return j->wait_title(titled(name), 20s) == titled(name);
    }
};

INSTANTIATE_TEST_SUITE_P(Lengths, WindowsLongPaths, ::testing::Values(size_t{300}, size_t{1200}),
                         [](const auto& p) { return std::to_string(p.param); });

TEST_P(WindowsLongPaths, ANoteIsMadeSavedRenamedFollowedAndFound) {
    write_file(j->app("settings.toml"), "autosave = false\n");
    const std::string ws = deep_folder(GetParam());
    write_file(ws + "/seed.md", "seed\n");
    ASSERT_TRUE(j->start({windows_path(ws + "/seed.md")})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("seed.md"), 30s), titled("seed.md"));

    // New note, typed in, saved.
    j->keys({"ctrl+shift+p"});
    j->type("New note in workspace\n");
    j->settled();
    j->type("long-note\n");
    ASSERT_EQ(j->wait_title(titled("long-note.md"), 30s), titled("long-note.md"))
        << "New note made nothing; the window shows why";
    ASSERT_TRUE(file_exists(ws + "/long-note.md"));
    // The tab shows before its (empty) file has loaded; the end of the load
    // puts the caret at the start, so keys wait for the window to settle.
    j->settled();
    j->type("a zebra crossing");
    ASSERT_EQ(j->wait_title(dirty("long-note.md")), dirty("long-note.md"));
    j->keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(ws + "/long-note.md", "a zebra crossing")), "a zebra crossing");
    ASSERT_EQ(j->wait_title(titled("long-note.md")), titled("long-note.md"));

    // Renamed to a longer name; a save goes to the new name.
    const std::string renamed = "renamed-note-with-a-longer-name-than-before.md";
    j->keys({"F2"});
    j->settled();
    j->keys({"ctrl+a"});
    j->type(renamed + "\n");
    ASSERT_EQ(j->wait_title(titled(renamed), 30s), titled(renamed));
    EXPECT_FALSE(file_exists(ws + "/long-note.md"));
    ASSERT_EQ(shown(read_file(ws + "/" + renamed)), "a zebra crossing");

    // Changed by a Linux process while clean: the note follows the file, and
    // what is typed after it is saved after it.
    const Picture before = j->settled();
    int rc = 0;
    tool({"/usr/bin/sed", "-i", "s/crossing/herd/", ws + "/" + renamed}, &rc);
    ASSERT_EQ(rc, 0);
    const Picture after = j->wait_picture(
        [&](const Picture& p) { return p.changed(before, 0, 40, p.width, p.height - 80) > 0; });
    ASSERT_FALSE(after.same(before, 0, 40, before.width, before.height - 80))
        << "the window never showed the new text";
    j->keys({"ctrl+End"});
    j->type(" grazing");
    j->keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(ws + "/" + renamed, "a zebra herd grazing")),
              "a zebra herd grazing");
    ASSERT_EQ(j->wait_title(titled(renamed)), titled(renamed));

    // Found by its path (Ctrl+P) and by its text (the workspace search).
    ASSERT_TRUE(choose({"ctrl+p"}, "seed", "seed.md"));
    EXPECT_TRUE(choose({"ctrl+p"}, "renamed-note", renamed)) << "Ctrl+P did not find the note";
    ASSERT_TRUE(choose({"ctrl+p"}, "seed", "seed.md"));
    EXPECT_TRUE(choose({"ctrl+shift+f"}, "grazing", renamed))
        << "the workspace search did not find the note";
    j->screenshot("found");
    keep_picture(j->last_screenshot(), "windows-long-paths-" + std::to_string(GetParam()) + ".png");
}

}  // namespace
}  // namespace tsry::journey
