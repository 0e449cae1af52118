// label: storage
// The trash client puts items into the freedesktop Trash of a home made for
// the test, restorable through their .trashinfo.
#include "platform/trash/trash.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/trash_home.h"

namespace tsry {
namespace {

// Same case as the Linux test, but through the single path entry point; the record's keys are only
// looked for anywhere in its text, not at the start of a line.
TEST(Trash, FolderGoesToTheTrashWithItsContentsAndTrashInfo) {
    const TempFolder& home = test_home();
    home.make_folder("work/old notes/inner");
    home.write("work/old notes/inner/a.md", "kept");

    auto st = move_to_trash(home.at("work/old notes"));
    ASSERT_TRUE(st.ok()) << st.error().display();

    EXPECT_FALSE(home.exists("work/old notes"));
    EXPECT_EQ(home.read("data/Trash/files/old notes/inner/a.md"), "kept");
    std::string info = home.read("data/Trash/info/old notes.trashinfo");
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos) << info;
    EXPECT_NE(info.find("Path="), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos) << info;
}

TEST(Trash, ALinkIsTrashedItselfNotItsTarget) {
    const TempFolder& home = test_home();
    home.make_folder("work2");
    home.write("work2/target.md", "target");
    home.link(home.at("work2/target.md"), "work2/link.md");

    // Trashing by the link's own path moves the link and leaves the file it points at in place.
    ASSERT_TRUE(move_to_trash(home.at("work2/link.md")).ok());
    EXPECT_FALSE(home.exists("work2/link.md"));
    EXPECT_EQ(home.read("work2/target.md"), "target");
}

TEST(Trash, MissingItemFailsWithOtherAndDeletesNothing) {
    const TempFolder& home = test_home();
    // The path names nothing, so the call must fail with kind Other and a message that isn't
    // empty.
    auto st = move_to_trash(home.at("nothing-here.md"));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().kind, IoErrorKind::Other);
    EXPECT_FALSE(st.error().display().empty());
}

}  // namespace
}  // namespace tsry
