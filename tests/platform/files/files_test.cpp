// label: storage
// The OS file calls the storage layer relies on for its safety.
#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "support/temp_folder.h"

namespace tsry {
namespace {

TEST(Files, OpenForReadingRefusesWhatIsNotARegularFileWithoutBlocking) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo(dir.at("pipe.md").c_str(), 0644), 0);
    dir.make_folder("folder.md");
    dir.write("plain.md", "x");

    auto fifo = open_regular_for_reading(dir.at("pipe.md"));  // would hang if it blocked
    ASSERT_FALSE(fifo.ok());
    EXPECT_EQ(fifo.error().display(), "This is not a regular file");
    EXPECT_EQ(fifo.error().kind, IoErrorKind::InvalidInput);

    auto folder = open_regular_for_reading(dir.at("folder.md"));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().os_code, EISDIR);

    auto dev = open_regular_for_reading("/dev/null");
    ASSERT_FALSE(dev.ok());
    EXPECT_EQ(dev.error().kind, IoErrorKind::InvalidInput);

    auto plain = open_regular_for_reading(dir.at("plain.md"));
    ASSERT_TRUE(plain.ok());
    char buf[4];
    auto got = read_some(*plain, buf, sizeof buf);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, 1u);

    auto missing = open_regular_for_reading(dir.at("none.md"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_EQ(missing.error().display(), "No such file or directory (os error 2)");
}

FileHandle open_folder(const std::string& path) {
    return FileHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST(Files, RenameNoReplaceNeverOverwrites) {
    TempFolder dir;
    dir.write("a", "A");
    dir.write("b", "B");
    const FileHandle d = open_folder(dir.path);
    auto rename_no_replace = [&](const std::string& from, const std::string& to) {
        return rename_no_replace_at(d, from, d, to);
    };
    auto st = rename_no_replace("a", "b");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(dir.read("a"), "A");
    EXPECT_EQ(dir.read("b"), "B");

    dir.link("nowhere", "dangling");
    EXPECT_FALSE(rename_no_replace("a", "dangling").ok());

    ASSERT_TRUE(rename_no_replace("a", "c").ok());
    EXPECT_FALSE(dir.exists("a"));
    EXPECT_EQ(dir.read("c"), "A");
}

TEST(Files, CreateNewFileFailsOnAnythingExisting) {
    TempFolder dir;
    dir.write("f", "keep");
    dir.link("nowhere", "dangling");
    for (const char* name : {"f", "dangling"}) {
        auto file = create_new_file_at(open_folder(dir.path), name);
        ASSERT_FALSE(file.ok()) << name;
        EXPECT_EQ(file.error().kind, IoErrorKind::AlreadyExists) << name;
    }
    EXPECT_EQ(dir.read("f"), "keep");
    EXPECT_FALSE(dir.exists("nowhere"));
}

TEST(Files, ReadFolderTellsFoldersFromLinksToFolders) {
    TempFolder dir;
    dir.make_folder("sub");
    dir.write("file", "");
    dir.link(dir.at("sub"), "link");
    auto entries = read_folder(open_folder(dir.path));
    ASSERT_TRUE(entries.ok());
    std::map<std::string, bool> seen;
    for (const auto& e : *entries) seen[e.name] = e.is_dir;
    EXPECT_EQ(seen, (std::map<std::string, bool>{{"file", false}, {"link", false}, {"sub", true}}));

    // A descriptor that is not of a folder cannot be enumerated.
    auto not_folder = read_folder(FileHandle(::open(dir.at("file").c_str(), O_RDONLY | O_CLOEXEC)));
    ASSERT_FALSE(not_folder.ok());
    EXPECT_EQ(not_folder.error().os_code, ENOTDIR);
}

TEST(Files, PathIsWithinComparesWholeComponents) {
    struct Case {
        const char* path;
        const char* base;
        bool within;
    };
    const Case cases[] = {
        {"/w", "/w", true},   {"/w/a", "/w", true},   {"/w/a/b", "/w", true},
        {"/wx", "/w", false}, {"/wx/a", "/w", false}, {"/", "/w", false},
        {"/a", "/", true},    {"/", "/", true},       {"/w/a", "/w/a/b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_is_within(c.path, c.base), c.within) << c.path << " in " << c.base;
    }
}

TEST(Files, ParentFolderAndJoin) {
    EXPECT_EQ(parent_folder("/w/a/b.md"), "/w/a");
    EXPECT_EQ(parent_folder("/a"), "/");
    EXPECT_EQ(join_path("/w", "a"), "/w/a");
    EXPECT_EQ(join_path("/", "a"), "/a");
}

}  // namespace
}  // namespace tsry
