// label: storage
// The in-memory storage double that shell tests stand on: it keeps to the
// storage rules the real folder storage keeps, fails and holds what it is
// told to.
#include "support/storage_double.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "support/errno_error.h"

namespace tsry {
namespace {

// Runs a load and gathers its events through a callback that appends to the returned vector.
std::vector<LoadEvent> load_events(const StorageDouble& s, std::string_view path) {
    std::vector<LoadEvent> events;
    s.load(path, [&](LoadEvent e) { events.push_back(std::move(e)); });
    return events;
}

// put_file creates the missing parent folder. A write to "notes\\b.md" is stored as "notes/b.md".
TEST(StorageDouble, InMemoryFilesFollowTheStorageRules) {
    StorageDouble s;
    s.put_file("notes/a.md", "alpha");
    EXPECT_TRUE(s.has_folder("notes"));
    EXPECT_TRUE(s.write_atomically("notes\\b.md", Rope::from_text("beta")).ok());
    EXPECT_EQ(s.file("notes/b.md"), "beta");

    struct Case {
        const char* name;
        Status<> result;
        std::optional<IoErrorKind> error;
    };
    // The initializer runs the cases in order, and the folder move depends on "sub", which the
    // case before it creates.
    const Case cases[] = {
        {"write into a missing folder", s.write_atomically("gone/x.md", Rope()),
         IoErrorKind::NotFound},
        {"write outside the root", s.write_atomically("../x.md", Rope()),
         IoErrorKind::InvalidInput},
        {"create over a file", s.create("notes/a.md", NewItem::File), IoErrorKind::AlreadyExists},
        {"rename onto a file", s.rename("notes/a.md", "notes/b.md"), IoErrorKind::AlreadyExists},
        {"delete a missing file", s.delete_path("none.md"), IoErrorKind::NotFound},
        {"create a folder", s.create("sub", NewItem::Folder), std::nullopt},
        {"move a folder", s.rename("notes", "sub/moved"), std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.error) {
            ASSERT_FALSE(c.result.ok()) << c.name;
            EXPECT_EQ(c.result.error().kind, *c.error) << c.name;
        } else {
            EXPECT_TRUE(c.result.ok()) << c.name;
        }
    }
    EXPECT_EQ(s.file("sub/moved/a.md"), "alpha");
    EXPECT_FALSE(s.file("notes/a.md"));

    auto listed = s.list_dir("sub/moved");
    ASSERT_TRUE(listed.ok());
    // Entries carry the whole workspace-relative path, not just the name.
    EXPECT_EQ(*listed,
              (std::vector<FolderEntry>{{"sub/moved/a.md", false}, {"sub/moved/b.md", false}}));

    // The base text "other" differs from the disk's "alpha", so the save is refused, the disk's
    // text is handed back and the file is left as it was.
    auto unchanged =
        s.save_if_unchanged("sub/moved/a.md", Rope::from_text("new"), Rope::from_text("other"));
    ASSERT_TRUE(unchanged.ok());
    ASSERT_TRUE(unchanged->has_value());
    EXPECT_EQ((*unchanged)->to_string(), "alpha");
    EXPECT_EQ(s.file("sub/moved/a.md"), "alpha");

    // Deleting a folder also removes its contents.
    EXPECT_TRUE(s.delete_path("sub").ok());
    EXPECT_FALSE(s.file("sub/moved/b.md"));
    // The count is two because the failed rename onto notes/b.md counts as well as the folder
    // move.
    EXPECT_EQ(s.count(StorageOp::Rename), 2u);
}

TEST(StorageDouble, LoadsInPiecesAndFailsWhereTold) {
    StorageDouble s;
    s.put_file("a.md", "h\xC3\xA9llo");
    // The six bytes arrive in small pieces: every event but the last is a Chunk, and the last is
    // Done.
    s.set_load_piece_bytes(2);
    std::string joined;
    std::vector<LoadEvent> events = load_events(s, "a.md");
    ASSERT_FALSE(events.empty());
    for (size_t i = 0; i + 1 < events.size(); ++i)
        joined += std::get<LoadEvent::Chunk>(events[i].value).text.to_string();
    EXPECT_EQ(joined, "h\xC3\xA9llo");
    EXPECT_TRUE(std::holds_alternative<LoadEvent::Done>(events.back().value));

    // The failure is registered under "./a.md" yet applies to a load of "a.md", since both name
    // the same workspace path.
    s.fail_at(StorageOp::Load, "./a.md", errno_error(EACCES));
    events = load_events(s, "a.md");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<LoadEvent::Failed>(events[0].value).error, errno_error(EACCES));
    // A missing file gives exactly one event, a failure.
    EXPECT_EQ(load_events(s, "b.md").size(), 1u);  // missing: one failure, NotFound
}

TEST(StorageDouble, HeldCallsWaitForRelease) {
    StorageDouble s;
    s.put_file("a.md", "x");
    // A held load returns at once and delivers when released.
    s.hold(StorageOp::Load);
    std::vector<LoadEvent> events = load_events(s, "a.md");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(s.wait_until_held(StorageOp::Load));
    s.release(StorageOp::Load);
    EXPECT_EQ(events.size(), 2u);

    // A held write blocks its thread until released.
    s.hold(StorageOp::WriteAtomically);
    std::thread writer([&] { EXPECT_TRUE(s.write_atomically("a.md", Rope::from_text("y")).ok()); });
    ASSERT_TRUE(s.wait_until_held(StorageOp::WriteAtomically));
    // While the write is held it has not touched the stored file.
    EXPECT_EQ(s.file("a.md"), "x");
    s.release(StorageOp::WriteAtomically);
    writer.join();
    EXPECT_EQ(s.file("a.md"), "y");
}

// Destroying the handle ends the watch: a notify after that reaches no callback, and live_watches
// drops from 1 to 0.
TEST(StorageDouble, WatchEndsWithItsHandle) {
    StorageDouble s;
    std::vector<std::string> seen;
    {
        auto handle = s.watch([&](const WatchChange& c) { seen.push_back(c.path); });
        ASSERT_TRUE(handle.ok());
        s.notify("a.md");
        EXPECT_EQ(s.live_watches(), 1u);
    }
    s.notify("b.md");
    EXPECT_EQ(seen, std::vector<std::string>{"a.md"});
    EXPECT_EQ(s.live_watches(), 0u);
}

}  // namespace
}  // namespace tsry
