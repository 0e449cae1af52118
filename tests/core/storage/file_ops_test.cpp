// label: storage
// Listing a folder, renaming, creating and deleting (to a trash in a home
// made for the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/storage/folder_storage.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"
#include "support/wine.h"

#if defined(__linux__)
#include "support/trash_home.h"
#endif

namespace tsry {
namespace {

// Sorts by path so the tests can compare a listing with an expected vector whatever order list_dir
// returns its entries in.
std::vector<FolderEntry> sorted(std::vector<FolderEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
    return entries;
}

TEST(ListDir, RootAndSubfoldersGiveRootRelativePaths) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    // A root with nothing in it lists as an empty vector, not as a failure.
    auto empty = storage.list_dir(".");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());

    dir.make_folder("notes/deep");
    dir.write("notes/a.md", "");
    dir.write("notes/.hidden.md", "");
    dir.write("top.md", "");

    // Entries carry paths relative to the root, not to the listed folder, so every spelling of the
    // root below gives the same two entries.
    const std::vector<FolderEntry> root = {{"notes", true}, {"top.md", false}};
    for (const char* path : {".", "./", "./.", ".//."}) {
        auto got = storage.list_dir(path);
        ASSERT_TRUE(got.ok()) << path;
        EXPECT_EQ(sorted(*got), root) << path;
    }
    // Names starting with a dot are listed like any other, and entries under notes keep the
    // "notes/" prefix; the backslash spelling shows that backslash is taken as a separator too.
    const std::vector<FolderEntry> notes = {
        {"notes/.hidden.md", false}, {"notes/a.md", false}, {"notes/deep", true}};
    for (const char* path : {"notes", "./notes", "notes/", "notes/.", ".\\notes"}) {
        auto got = storage.list_dir(path);
        ASSERT_TRUE(got.ok()) << path;
        EXPECT_EQ(sorted(*got), notes) << path;
    }
}

#if defined(__linux__)
// The link is not followed to find its type: its entry says file even though its target is a
// folder.
TEST(ListDir, ALinkToAFolderIsListedAsAFile_LinuxOnly) {
    TempFolder dir;
    dir.make_folder("notes");
    dir.link(dir.at("notes"), "notes-link");
    FolderStorage storage(dir.path);
    auto got = storage.list_dir(".");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(sorted(*got), (std::vector<FolderEntry>{{"notes", true}, {"notes-link", false}}));
}

// On Linux a backslash is a legal name character, but the storage reads it as a separator, so
// "a\\b.md" would address the different file a/b.md and is left out; with one entry left, no
// sorting is needed.
TEST(ListDir, NamesWithABackslashAreLeftOut_LinuxOnly) {
    TempFolder dir;
    dir.write("a\\b.md", "cannot be addressed");
    dir.make_folder("a");
    dir.write("a/b.md", "a different file");
    FolderStorage storage(dir.path);
    auto got = storage.list_dir(".");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, (std::vector<FolderEntry>{{"a", true}}));
}

// Listing through a link whose target is outside the root fails; note the message differs from the
// one rename gives for the same case.
TEST(ListDir, ALinkLeavingTheRootIsRefused_LinuxOnly) {
    TempFolder dir;
    TempFolder outside;
    dir.link(outside.path, "out");
    FolderStorage storage(dir.path);
    auto got = storage.list_dir("out");
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().display(), "Symlink leaves the workspace");
}
#endif

TEST(ListDir, FailuresAreTheRulesOrTheSystems) {
    TempFolder dir;
    dir.write("file.md", "");
    FolderStorage storage(dir.path);
    struct Case {
        const char* path;
        std::string message;
    };
    // Empty and ".." paths fail on the storage's own path rule with a fixed message; the other two
    // fail in the system call, with the system's own text.
    const Case cases[] = {
        {"", "A workspace-relative path is required"},
        {"..", "A workspace-relative path is required"},
        {"missing", missing_file_text()},
        {"file.md", system_text(kNotAFolderCode)},
    };
    for (const Case& c : cases) {
        auto got = storage.list_dir(c.path);
        ASSERT_FALSE(got.ok()) << c.path;
        EXPECT_EQ(got.error().display(), c.message) << c.path;
    }
    // A storage whose root folder does not exist still fails cleanly, as NotFound.
    FolderStorage gone(dir.at("gone"));
    auto got = gone.list_dir(".");
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().kind, IoErrorKind::NotFound);
}

TEST(Rename, NeverReplacesAnExistingItem) {
    TempFolder dir;
    dir.write("a.md", "A");
    dir.write("b.md", "B");
    dir.make_folder("folder");
    FolderStorage storage(dir.path);
    // "./b.md" names the same item as "b.md", and a folder counts as an existing item just as a
    // file does.
    for (const char* to : {"b.md", "./b.md", "folder"}) {
        auto st = storage.rename("a.md", to);
        ASSERT_FALSE(st.ok()) << to;
        EXPECT_EQ(st.error().kind, IoErrorKind::AlreadyExists) << to;
        EXPECT_EQ(st.error().display(), "A file with that name already exists") << to;
    }
    EXPECT_EQ(dir.read("a.md"), "A");
    EXPECT_EQ(dir.read("b.md"), "B");
}

#if defined(__linux__)
TEST(Rename, NeverReplacesADanglingLink_LinuxOnly) {
    TempFolder dir;
    dir.write("a.md", "A");
    dir.link("nowhere", "dangling.md");
    FolderStorage storage(dir.path);
    // The dangling link counts as an existing item at the new name even though nothing is behind
    // it, so the rename is refused.
    auto st = storage.rename("a.md", "dangling.md");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().display(), "A file with that name already exists");
    EXPECT_EQ(dir.read("a.md"), "A");
}

TEST(Rename, LinksLeavingTheRootAreRefused_LinuxOnly) {
    TempFolder dir;
    TempFolder outside;
    dir.write("a.md", "A");
    dir.link(outside.path, "out");
    FolderStorage storage(dir.path);
    // A link out of the root is refused both as the destination and as the source of a rename, and
    // nothing is moved.
    for (auto [from, to] : {std::pair{"a.md", "out/a.md"}, std::pair{"out/x.md", "x.md"}}) {
        auto st = storage.rename(from, to);
        ASSERT_FALSE(st.ok()) << from << " -> " << to;
        EXPECT_EQ(st.error().display(), "Path leaves the workspace") << from << " -> " << to;
    }
    EXPECT_EQ(dir.read("a.md"), "A");
    EXPECT_FALSE(outside.exists("a.md"));
}
#endif

TEST(Rename, FailuresComeFromTheRulesOrTheSystem) {
    TempFolder dir;
    dir.write("a.md", "A");
    FolderStorage storage(dir.path);
    struct Case {
        const char* from;
        const char* to;
        std::string message;
    };
    // A missing destination parent and a missing source both give the system's missing-file text;
    // ".." and empty paths give the rule's message.
    const Case cases[] = {
        {"a.md", "missing/b.md", missing_file_text()},
        {"none.md", "b.md", missing_file_text()},
        {"a.md", "../a.md", "A workspace-relative path is required"},
        {"a.md", "", "A workspace-relative path is required"},
    };
    for (const Case& c : cases) {
        auto st = storage.rename(c.from, c.to);
        ASSERT_FALSE(st.ok()) << c.from << " -> " << c.to;
        EXPECT_EQ(st.error().display(), c.message) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(dir.read("a.md"), "A");
    EXPECT_FALSE(dir.exists("b.md"));
}

TEST(Rename, MovesFilesAndWholeFolders) {
    TempFolder dir;
    dir.make_folder("old/inner");
    dir.write("old/inner/n.md", "n");
    dir.make_folder("dest");
    dir.write("a.md", "A");
    FolderStorage storage(dir.path);

    // Renaming a folder carries its whole subtree to the new name.
    ASSERT_TRUE(storage.rename("old", "new").ok());
    EXPECT_FALSE(dir.exists("old"));
    EXPECT_EQ(dir.read("new/inner/n.md"), "n");

    // A destination inside an existing folder moves the file there; the folder is not taken as the
    // target.
    ASSERT_TRUE(storage.rename("a.md", "dest/a.md").ok());
    EXPECT_EQ(dir.read("dest/a.md"), "A");
    EXPECT_FALSE(dir.exists("a.md"));
}

// note.md -> Note.md: on Windows the file system finds the item itself at
// the new name, which is no other item; on Linux nothing is there.
const std::pair<const char*, const char*> kCaseChanges[] = {
    {"crème.md", "Crème.md"}, {"Été", "éTÉ"}, {"Crème.md", "CRÈME.MD"}};

// Makes the items that the case-change pairs rename in order: crème.md becomes Crème.md and then
// CRÈME.MD, and Été becomes éTÉ. The accented letters make the case change go beyond ASCII.
void make_case_items(const TempFolder& dir) {
    dir.write("crème.md", "C");
    dir.make_folder("Été");
    dir.write("Été/n.md", "n");
}

TEST(Rename, AChangeOfCaseOnlyIsNotRefused) {
    TempFolder dir;
    make_case_items(dir);
    FolderStorage storage(dir.path);
    for (auto [from, to] : kCaseChanges) {
        auto st = storage.rename(from, to);
        ASSERT_TRUE(st.ok()) << from << " -> " << to << ": " << st.error().display();
    }
    // Two entries remain, so no rename made a copy; reads at the final names succeed, but on a
    // case-insensitive system they would succeed under any spelling, so the spelling itself is
    // checked only in the next test.
    auto listed = storage.list_dir(".");
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed->size(), 2u);
    EXPECT_EQ(dir.read("CRÈME.MD"), "C");
    EXPECT_EQ(dir.read("éTÉ/n.md"), "n");
}

// Wine's server takes a rename onto a name of the file itself for done and
// keeps the old spelling; Windows spells the name anew.
TEST(Rename, AChangeOfCaseOnlySpellsTheNameAnew_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << "wine keeps the old spelling of a renamed name";
    TempFolder dir;
    make_case_items(dir);
    FolderStorage storage(dir.path);
    // The pairs must run in order: the third renames the name that the first produced.
    for (auto [from, to] : kCaseChanges) ASSERT_TRUE(storage.rename(from, to).ok()) << to;
    auto listed = storage.list_dir(".");
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(sorted(*listed), (std::vector<FolderEntry>{{"CRÈME.MD", false}, {"éTÉ", true}}));
}

#if defined(__linux__)
TEST(Rename, AnotherItemWhoseNameDiffersOnlyInCaseIsNeverReplaced_LinuxOnly) {
    TempFolder dir;
    dir.write("note.md", "lower");
    dir.write("Note.md", "upper");
    FolderStorage storage(dir.path);
    // Here both spellings are separate files, so the new name belongs to another item and the
    // rename is refused, leaving both texts as they were.
    auto st = storage.rename("note.md", "Note.md");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().display(), "A file with that name already exists");
    EXPECT_EQ(dir.read("note.md"), "lower");
    EXPECT_EQ(dir.read("Note.md"), "upper");
}
#endif

// A second name of the same file is the same item but another entry: the
// rename is still refused and both names stay. Wine's server takes a rename
// onto another name of the same file for done and changes nothing.
TEST(Rename, AHardLinkAtTheNewNameIsNeverReplaced_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << "wine reports the rename done and changes nothing";
    TempFolder dir;
    dir.write("a.md", "A");
    std::error_code ec;
    // A hard link makes b.md a second entry for the same file as a.md.
    std::filesystem::create_hard_link(dir.plain_at("a.md"), dir.plain_at("b.md"), ec);
    ASSERT_FALSE(ec) << ec.message();
    FolderStorage storage(dir.path);
    auto st = storage.rename("a.md", "b.md");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().display(), "A file with that name already exists");
    EXPECT_EQ(dir.read("a.md"), "A");
    EXPECT_EQ(dir.read("b.md"), "A");
}

TEST(Create, MakesOneNewItemAndNeverTouchesAnExistingOne) {
    TempFolder dir;
    dir.write("exists.md", "keep");
    dir.make_folder("folder");
    FolderStorage storage(dir.path);

    // A new file is created empty; a new folder may go inside an existing one.
    ASSERT_TRUE(storage.create("note.md", NewItem::File).ok());
    EXPECT_TRUE(dir.exists("note.md"));
    EXPECT_EQ(dir.read("note.md"), "");
    ASSERT_TRUE(storage.create("folder/sub", NewItem::Folder).ok());
    EXPECT_TRUE(dir.is_folder("folder/sub"));

    struct Case {
        const char* path;
        NewItem item;
        IoErrorKind kind;
    };
    // An existing item of either kind blocks creation of either kind; a missing parent gives
    // NotFound and is not created on the way; the root itself is invalid input.
    const Case cases[] = {
        {"exists.md", NewItem::File, IoErrorKind::AlreadyExists},
        {"exists.md", NewItem::Folder, IoErrorKind::AlreadyExists},
        {"folder", NewItem::Folder, IoErrorKind::AlreadyExists},
        {"folder", NewItem::File, IoErrorKind::AlreadyExists},
        {"missing/sub", NewItem::Folder, IoErrorKind::NotFound},
        {"missing/n.md", NewItem::File, IoErrorKind::NotFound},
        {".", NewItem::Folder, IoErrorKind::InvalidInput},
    };
    for (const Case& c : cases) {
        auto st = storage.create(c.path, c.item);
        ASSERT_FALSE(st.ok()) << c.path;
        EXPECT_EQ(st.error().kind, c.kind) << c.path << ": " << st.error().display();
    }
    EXPECT_EQ(dir.read("exists.md"), "keep");
    EXPECT_FALSE(dir.exists("missing"));
}

#if defined(__linux__)
TEST(Delete, FolderGoesToTheTrashWithItsContents_LinuxOnly) {
    // The workspace lives inside the test home so that deletion lands in that home's trash, at
    // data/Trash, rather than in a real user's trash.
    const TempFolder& home = test_home();
    home.make_folder("ws/drafts/more");
    home.write("ws/drafts/more/d.md", "draft");
    FolderStorage storage(home.at("ws"));

    ASSERT_TRUE(storage.delete_path("drafts").ok());
    EXPECT_FALSE(home.exists("ws/drafts"));
    // The folder keeps its name and its whole subtree in the trash, and an info file named after
    // it records where it came from in a Path= line.
    EXPECT_EQ(home.read("data/Trash/files/drafts/more/d.md"), "draft");
    std::string info = home.read("data/Trash/info/drafts.trashinfo");
    EXPECT_NE(info.find("Path="), std::string::npos) << info;
}

TEST(Delete, RefusedPathsAreNotTrashed_LinuxOnly) {
    const TempFolder& home = test_home();
    TempFolder outside;
    outside.write("keep.md", "keep");
    // A workspace named ws2, so its items stay apart from the other Delete test's ws in the same
    // home.
    home.make_folder("ws2");
    home.link(outside.path, "ws2/out");
    FolderStorage storage(home.at("ws2"));
    // Refused are a file reached through a link leaving the root, the link itself, the root and
    // the empty path; afterwards the outside file and the link are both still there.
    for (const char* path : {"out/keep.md", "out", ".", ""}) {
        auto st = storage.delete_path(path);
        EXPECT_FALSE(st.ok()) << path;
    }
    EXPECT_EQ(outside.read("keep.md"), "keep");
    EXPECT_TRUE(home.exists("ws2/out"));
}
#endif

}  // namespace
}  // namespace tsry
