// label: storage
// The folder watcher: events below the root, folders that appear after the
// watch started, folders moved within and out of the tree, and stopping.
// Wine's recursive ReadDirectoryChangesW reports nothing from folders older
// than the watch, still names a folder by its old name once it was renamed,
// and goes on reporting a folder moved out of the tree: the cases that show
// those say so in their names and are reported skipped under wine.
#include "platform/watcher/watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "platform/files/shown_path.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"
#include "support/wine.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;

// Collects notices from the watcher's thread.
struct Collector {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<WatchEvent> events;
    std::vector<std::string> failures;

    WatchHandler handler() {
        return [this](const WatchNotice& notice) {
            std::lock_guard lock(mutex);
            if (auto* e = std::get_if<WatchEvent>(&notice)) {
                events.push_back(*e);
            } else {
                failures.push_back(std::get<WatchFailure>(notice).message);
            }
            changed.notify_all();
        };
    }

    bool has(WatchEventKind kind, const std::string& path) {
        for (const auto& e : events) {
            if (e.kind != kind) continue;
            for (const auto& p : e.paths)
                if (p == path) return true;
        }
        return false;
    }

    // Waits (up to a generous bound, for loaded machines) for an event.
    bool wait_for(WatchEventKind kind, const std::string& path) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return has(kind, path); });
    }

    bool seen(WatchEventKind kind, const std::string& path) {
        std::lock_guard lock(mutex);
        return has(kind, path);
    }
};

TEST(Watcher, ReportsCreateModifyRemoveInASubfolder_NotUnderWine) {
    if (running_under_wine())
        GTEST_SKIP() << "wine reports nothing from folders older than the watch";
    TempFolder dir;
    dir.make_folder("notes/deep");
    Collector got;
    auto watcher = watch_recursively(dir.path, got.handler());
    ASSERT_TRUE(watcher.ok()) << watcher.error().display();

    std::string file = dir.at("notes/deep/a.md");
    dir.write("notes/deep/a.md", "one");
    EXPECT_TRUE(got.wait_for(WatchEventKind::Create, file));
    EXPECT_TRUE(got.wait_for(WatchEventKind::Modify, file));
    std::filesystem::remove(file);
    EXPECT_TRUE(got.wait_for(WatchEventKind::Remove, file));
    std::lock_guard lock(got.mutex);
    EXPECT_TRUE(got.failures.empty());
}

TEST(Watcher, FolderCreatedLaterIsWatchedAndItsFirstFilesReported) {
    TempFolder dir;
    Collector got;
    auto watcher = watch_recursively(dir.path, got.handler());
    ASSERT_TRUE(watcher.ok());

    // Made in one go: the file may exist before the new folder gets its watch.
    std::filesystem::create_directories(dir.at("new/inner"));
    dir.write("new/inner/first.md", "x");
    EXPECT_TRUE(got.wait_for(WatchEventKind::Create, dir.at("new")));
    EXPECT_TRUE(got.wait_for(WatchEventKind::Create, dir.at("new/inner/first.md")));

    dir.write("new/inner/second.md", "y");
    EXPECT_TRUE(got.wait_for(WatchEventKind::Modify, dir.at("new/inner/second.md")));
}

TEST(Watcher, FolderMovedInsideKeepsReportingUnderItsNewPath_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << "wine names a renamed folder by its old name";
    TempFolder dir;
    dir.make_folder("old/sub");
    Collector got;
    auto watcher = watch_recursively(dir.path, got.handler());
    ASSERT_TRUE(watcher.ok());

    std::filesystem::rename(dir.at("old"), dir.at("renamed"));
    EXPECT_TRUE(got.wait_for(WatchEventKind::Remove, dir.at("old")));
    EXPECT_TRUE(got.wait_for(WatchEventKind::Create, dir.at("renamed")));
    dir.write("renamed/sub/after.md", "z");
    EXPECT_TRUE(got.wait_for(WatchEventKind::Modify, dir.at("renamed/sub/after.md")));
    EXPECT_FALSE(got.seen(WatchEventKind::Modify, dir.at("old/sub/after.md")));
}

TEST(Watcher, FolderMovedOutStopsReporting_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << "wine goes on reporting a folder moved out";
    TempFolder dir;
    TempFolder outside;
    dir.make_folder("leaving");
    Collector got;
    auto watcher = watch_recursively(dir.path, got.handler());
    ASSERT_TRUE(watcher.ok());

    std::filesystem::rename(dir.at("leaving"), outside.at("gone"));
    EXPECT_TRUE(got.wait_for(WatchEventKind::Remove, dir.at("leaving")));
    outside.write("gone/later.md", "x");
    dir.write("marker.md",
              "m");  // events arrive in order: once this is seen, later.md would be too
    EXPECT_TRUE(got.wait_for(WatchEventKind::Modify, dir.at("marker.md")));
    std::lock_guard lock(got.mutex);
    for (const auto& e : got.events)
        for (const auto& p : e.paths) EXPECT_EQ(p.find("later.md"), std::string::npos) << p;
}

#if defined(__linux__)
TEST(Watcher, LinksToFoldersAreNotFollowed_LinuxOnly) {
    TempFolder dir;
    TempFolder outside;
    dir.link(outside.path, "link");
    Collector got;
    auto watcher = watch_recursively(dir.path, got.handler());
    ASSERT_TRUE(watcher.ok());
    outside.write("x.md", "x");
    dir.write("marker.md", "m");
    EXPECT_TRUE(got.wait_for(WatchEventKind::Modify, dir.at("marker.md")));
    EXPECT_FALSE(got.seen(WatchEventKind::Create, dir.at("link/x.md")));
}
#endif

TEST(Watcher, MissingRootFailsWithTheWatchersMessage) {
    TempFolder dir;
    Collector got;
    auto watcher = watch_recursively(dir.at("missing"), got.handler());
    ASSERT_FALSE(watcher.ok());
    EXPECT_EQ(watcher.error().kind, IoErrorKind::Other);
    // The folder as the user reads it: on Windows without the "\\?\" form
    // the program opens it by.
    EXPECT_EQ(watcher.error().display(),
              "Cannot watch " + shown_path(dir.at("missing")) + ": " + missing_file_message());
    EXPECT_EQ(watcher.error().display().find("\\\\?\\"), std::string::npos);
}

TEST(Watcher, DroppingStopsTheHandler) {
    TempFolder dir;
    Collector got;
    auto watcher = watch_recursively(dir.path, got.handler());
    ASSERT_TRUE(watcher.ok());
    dir.write("before.md", "x");
    EXPECT_TRUE(got.wait_for(WatchEventKind::Create, dir.at("before.md")));
    watcher->reset();
    size_t count;
    {
        std::lock_guard lock(got.mutex);
        count = got.events.size();
    }
    dir.write("after.md", "y");
    std::this_thread::sleep_for(50ms);
    std::lock_guard lock(got.mutex);
    EXPECT_EQ(got.events.size(), count);
}

TEST(Watcher, HandleDroppedInsideItsOwnHandlerDoesNotDeadlock) {
    TempFolder dir;
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    std::unique_ptr<RecursiveWatcher> keep;
    auto watcher = watch_recursively(dir.path, [&](const WatchNotice&) {
        std::unique_ptr<RecursiveWatcher> self;
        {
            std::lock_guard lock(mutex);
            self = std::move(keep);
            done = true;
        }
        self.reset();
        done_cv.notify_all();
    });
    ASSERT_TRUE(watcher.ok());
    {
        std::lock_guard lock(mutex);
        keep = std::move(*watcher);
    }
    dir.write("x.md", "x");
    std::unique_lock lock(mutex);
    EXPECT_TRUE(done_cv.wait_for(lock, 10s, [&] { return done; }));
}

}  // namespace
}  // namespace tsry
