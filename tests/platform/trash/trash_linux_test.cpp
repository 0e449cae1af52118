// label: storage
// The trash client puts items into the freedesktop Trash of a home made for
// the test, restorable through their .trashinfo.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/trash/trash.h"
#include "support/trash_home.h"

namespace tsry {
namespace {

// Opens the folder and pairs its handle with the path it came from, which move_to_trash takes as
// the parent of the named item; a test can't go on without it, so failing to open aborts the run.
OpenFolder folder_at(const std::string& path) {
    auto dir = open_folder(path);
    if (!dir) std::abort();
    return OpenFolder{std::move(*dir), path};
}

// The item's whole subtree moves under data/Trash/files and its record goes under data/Trash/info,
// named after it plus ".trashinfo".
TEST(Trash, FolderGoesToTheTrashWithItsContentsAndTrashInfo) {
    const TempFolder& home = test_home();
    home.make_folder("work/old notes/inner");
    home.write("work/old notes/inner/a.md", "kept");

    auto st = move_to_trash(folder_at(home.at("work")), "old notes");
    ASSERT_TRUE(st.ok()) << st.error().display();

    EXPECT_FALSE(home.exists("work/old notes"));
    EXPECT_EQ(home.read("data/Trash/files/old notes/inner/a.md"), "kept");
    std::string info = home.read("data/Trash/info/old notes.trashinfo");
    // rfind from position 0 only matches at the start, so this checks that the record opens with
    // its group header.
    EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
    // Where a file manager restores it to, percent-encoded.
    EXPECT_NE(info.find("\nPath=" + home.at("work/old%20notes") + "\n"), std::string::npos) << info;
    // Only its presence is checked: the date's value depends on the clock.
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
}

// Both items are called same.md: the first keeps the name in the Trash and the second becomes
// same.md.2, while its record's Path still names where it was.
TEST(Trash, ASecondItemOfTheSameNameGetsANameOfItsOwn) {
    const TempFolder& home = test_home();
    home.make_folder("work3/a");
    home.make_folder("work3/b");
    home.write("work3/a/same.md", "first");
    home.write("work3/b/same.md", "second");
    ASSERT_TRUE(move_to_trash(folder_at(home.at("work3/a")), "same.md").ok());
    ASSERT_TRUE(move_to_trash(folder_at(home.at("work3/b")), "same.md").ok());
    EXPECT_EQ(home.read("data/Trash/files/same.md"), "first");
    EXPECT_EQ(home.read("data/Trash/files/same.md.2"), "second");
    std::string info = home.read("data/Trash/info/same.md.2.trashinfo");
    EXPECT_NE(info.find("\nPath=" + home.at("work3/b/same.md") + "\n"), std::string::npos) << info;
}

TEST(Trash, ANameTooLongForItsRecordIsCutInTheTrash) {
    const TempFolder& home = test_home();
    home.make_folder("work4/a");
    home.make_folder("work4/b");
    // 250 bytes: with ".trashinfo" the record's name would pass 255. The
    // second one is cut before a two-byte character, not inside it.
    const std::string ascii = std::string(247, 'w') + ".md";
    // 244 single bytes and three two-byte characters: 250 bytes, like the ascii name.
    const std::string accented = std::string(244, 'w') + "\u00e9\u00e9\u00e9";
    home.write("work4/a/" + ascii, "long");
    home.write("work4/b/" + accented, "accented");
    // The pairs hold the folder as a const char*, hence the std::string built for the path check
    // below.
    for (const auto& [folder, name] :
         {std::pair{"work4/a", ascii}, std::pair{"work4/b", accented}}) {
        auto st = move_to_trash(folder_at(home.at(folder)), name);
        ASSERT_TRUE(st.ok()) << st.error().display();
        EXPECT_FALSE(home.exists(std::string(folder) + "/" + name));
    }
    // 245 bytes plus the 10 of ".trashinfo" make 255, the longest name the record may have.
    EXPECT_EQ(home.read("data/Trash/files/" + ascii.substr(0, 245)), "long");
    // The first two-byte character sits at bytes 244 and 245, so a cut at 245 would split it; the
    // name stops at 244 instead.
    EXPECT_EQ(home.read("data/Trash/files/" + accented.substr(0, 244)), "accented");
    const std::string info = home.read("data/Trash/info/" + ascii.substr(0, 245) + ".trashinfo");
    // The record keeps the full, uncut name as the place to restore to.
    EXPECT_NE(info.find("\nPath=" + home.at("work4/a/" + ascii) + "\n"), std::string::npos) << info;
}

TEST(Trash, ALinkIsTrashedItselfNotItsTarget) {
    const TempFolder& home = test_home();
    home.make_folder("work2");
    home.write("work2/target.md", "target");
    home.link(home.at("work2/target.md"), "work2/link.md");

    ASSERT_TRUE(move_to_trash(folder_at(home.at("work2")), "link.md").ok());
    EXPECT_FALSE(home.exists("work2/link.md"));
    EXPECT_EQ(home.read("work2/target.md"), "target");
}

// Both entry points, by open folder and name and by path alone, must fail the same way, with a
// message to show.
TEST(Trash, MissingItemFailsWithOtherAndDeletesNothing) {
    const TempFolder& home = test_home();
    for (auto st : {move_to_trash(folder_at(home.path), "nothing-here.md"),
                    move_to_trash_by_path(home.at("nothing-here.md"))}) {
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().kind, IoErrorKind::Other);
        EXPECT_FALSE(st.error().display().empty());
    }
}

// The by-path entry point takes a folder with its contents, and the space in its name survives
// into the Trash.
TEST(Trash, GioTrashesByPathForOtherFileSystems) {
    const TempFolder& home = test_home();
    home.make_folder("work4/by path");
    home.write("work4/by path/b.md", "b");
    auto st = move_to_trash_by_path(home.at("work4/by path"));
    ASSERT_TRUE(st.ok()) << st.error().display();
    EXPECT_FALSE(home.exists("work4/by path"));
    EXPECT_EQ(home.read("data/Trash/files/by path/b.md"), "b");
}

}  // namespace
}  // namespace tsry
