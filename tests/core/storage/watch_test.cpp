// label: storage
// Watching a storage root: what the filter passes on, and the relative paths
// another program's changes produce.
#include "core/storage/watch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/storage/folder_storage.h"
#include "support/storage_double.h"
#include "support/temp_folder.h"
#include "support/watch_reports.h"
#include "support/wine.h"

namespace tsry {
namespace {

// Each report as "kind path".
std::string report_text(const WatchChange& c) {
    static const char* const kinds[] = {"created", "modified", "removed", "missed"};
    return std::string(kinds[static_cast<int>(c.kind)]) + (c.path.empty() ? "" : " " + c.path);
}

TEST(WatchEventFilter, PassesChangesBelowTheRootAsRelativePaths) {
    struct Case {
        const char* name;
        WatchNotice notice;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"create", WatchEvent{WatchEventKind::Create, {"/w/a.md"}}, {"created a.md"}},
        {"modify deep", WatchEvent{WatchEventKind::Modify, {"/w/x/y/z.md"}}, {"modified x/y/z.md"}},
        {"remove", WatchEvent{WatchEventKind::Remove, {"/w/gone"}}, {"removed gone"}},
        {"several paths in order",
         WatchEvent{WatchEventKind::Create, {"/w/b", "/elsewhere/c", "/w/a"}},
         {"created b", "created a"}},
        {"access only", WatchEvent{WatchEventKind::Access, {"/w/a.md"}}, {}},
        {"other kind", WatchEvent{WatchEventKind::Other, {"/w/a.md"}}, {}},
        // Lost events: the owner has to look at everything again.
        {"queue overflow", WatchFailure{"Too many changes at once; some were missed"}, {"missed"}},
        {"a folder not watched", WatchFailure{"Cannot watch /w/x: limit"}, {"missed"}},
        {"sibling with the root as prefix", WatchEvent{WatchEventKind::Create, {"/wx/a.md"}}, {}},
        {"the root itself", WatchEvent{WatchEventKind::Modify, {"/w"}}, {}},
#if defined(_WIN32)
        // Windows paths: either separator, names compared without case.
        {"backslashes", WatchEvent{WatchEventKind::Create, {"\\w\\a\\b.md"}}, {"a/b.md"}},
        {"another case", WatchEvent{WatchEventKind::Modify, {"/W/A.md"}}, {"A.md"}},
#else
        // Linux: a name holding "\" could not be addressed again.
        {"backslash in a name", WatchEvent{WatchEventKind::Create, {"/w/a\\b.md"}}, {}},
#endif
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        watch_event_filter(
            "/w", [&](const WatchChange& change) { got.push_back(report_text(change)); }, c.notice);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    std::vector<std::string> at_slash;
    watch_event_filter(
        "/", [&](const WatchChange& change) { at_slash.push_back(report_text(change)); },
        WatchEvent{WatchEventKind::Create, {"/top.md"}});
    EXPECT_EQ(at_slash, std::vector<std::string>{"created top.md"});
}

TEST(Watch, OutsideChangesArriveAsRelativePaths) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok()) << handle.error().display();

    dir.write("a.md", "1");
    EXPECT_TRUE(seen.wait_for("a.md"));
    dir.remove("a.md");
    EXPECT_TRUE(seen.wait_for("a.md", 3));  // created, modified, removed
}

// Wine's recursive ReadDirectoryChangesW reports nothing from a folder that
// existed before the watch began (Windows does): under wine this case is
// reported skipped.
TEST(Watch, OutsideChangesInASubfolderArriveAsRelativePaths_NotUnderWine) {
    if (running_under_wine()) {
        GTEST_SKIP() << "wine does not report changes in folders older than the watch";
    }
    TempFolder dir;
    dir.make_folder("notes");
    FolderStorage storage(dir.path);
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok()) << handle.error().display();

    dir.write("notes/a.md", "1");
    EXPECT_TRUE(seen.wait_for("notes/a.md"));
    dir.remove("notes/a.md");
    EXPECT_TRUE(seen.wait_for("notes/a.md", 3));  // created, modified, removed
}

TEST(Watch, FolderCreatedAfterTheWatchStartedIsWatched) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok());

    dir.make_folder("later");
    EXPECT_TRUE(seen.wait_for("later"));
    dir.write("later/n.md", "n");
    EXPECT_TRUE(seen.wait_for("later/n.md"));
}

TEST(Watch, SavesThroughTheStorageAreSeenUnderTheTargetName) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok());
    ASSERT_TRUE(storage.write_atomically("doc.md", Rope::from_text("x")).ok());
    EXPECT_TRUE(seen.wait_for("doc.md"));
}

#if !defined(_WIN32)
// The system's queue of changes overflows while the watcher's thread is
// held in a report: the changes made after that are lost, and the watch says
// so once it reads on. (inotify's queue; wine's ReadDirectoryChangesW gives
// no way to fill the system's buffer on purpose.)
TEST(Watch, AnOverflowOfTheSystemsQueueIsReportedAsMissed_LinuxOnly) {
    TempFolder dir;
    dir.make_folder("busy");
    StorageDouble storage(std::make_shared<FolderStorage>(dir.path));
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok());
    storage.hold_reports();
    dir.write("busy/first.md", "1");
    ASSERT_TRUE(storage.wait_until_report_held());
    const bool flooded = overflow_watch_queue(dir.at("busy"));
    dir.write("busy/lost.md", "2");
    storage.release_reports();
    ASSERT_TRUE(flooded);
    EXPECT_TRUE(seen.wait_for_missed());
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(std::count(seen.paths.begin(), seen.paths.end(), "busy/lost.md"), 0);
}
#endif

TEST(Watch, MissingRootIsTheSystemsError) {
    TempFolder dir;
    FolderStorage storage(dir.at("nope"));
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_FALSE(handle.ok());
    EXPECT_EQ(handle.error().kind, IoErrorKind::NotFound);
}

}  // namespace
}  // namespace tsry
