// label: storage
// links: tsry_files
// The workspace watch on Windows against another program: under wine a
// Linux shell creates, changes, renames and deletes files in the root and
// in a sub-folder, and the watch reports each as the workspace-relative
// path; a flood of changes while the watcher's thread is held overflows
// what one read can carry, which is reported as missed (the owner then
// looks at the whole workspace again).
//
// Wine reports nothing from a sub-folder that existed before the watch
// began (Windows does: that case is the _NotUnderWine test of
// watch_test.cpp); the sub-folder here is made by the Linux program after
// the watch started, which wine does watch.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "core/storage/folder_storage.h"
#include "support/storage_double.h"
#include "support/temp_folder.h"
#include "support/unix_program.h"
#include "support/watch_reports.h"
#include "support/wine.h"

namespace tsry {
namespace {

using testing::shell_quoted;
using testing::unix_path_of;

class LinuxWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!running_under_wine()) GTEST_SKIP() << "the writer is a Linux program, through wine";
    }
    // Runs a shell command in the workspace's folder.
    void linux_runs(const std::string& command) {
        ASSERT_EQ(
            testing::run_unix("cd " + shell_quoted(unix_path_of(dir_.path)) + " && " + command), 0)
            << command;
    }
    TempFolder dir_;
};

TEST_F(LinuxWriter, ChangesInTheRootAndASubFolderArriveAsRelativePaths_WineOnly) {
    FolderStorage storage(dir_.path);
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok()) << handle.error().display();

    linux_runs("mkdir notes");
    EXPECT_TRUE(seen.wait_for("notes"));
    struct Step {
        const char* command;
        std::vector<std::string> reported;  // each at least once more than before
    };
    const Step steps[] = {
        {"printf 1 > a.md", {"a.md"}},
        {"printf 2 >> a.md", {"a.md"}},
        {"mv a.md b.md", {"a.md", "b.md"}},
        {"rm b.md", {"b.md"}},
        {"printf 1 > notes/n.md", {"notes/n.md"}},
        {"printf 2 >> notes/n.md", {"notes/n.md"}},
        {"mv notes/n.md notes/m.md", {"notes/n.md", "notes/m.md"}},
        {"mv notes/m.md top.md", {"notes/m.md", "top.md"}},
        {"rm top.md", {"top.md"}},
    };
    for (const Step& s : steps) {
        std::map<std::string, size_t> before;
        {
            std::lock_guard lock(seen.mutex);
            for (const std::string& p : s.reported)
                before[p] =
                    static_cast<size_t>(std::count(seen.paths.begin(), seen.paths.end(), p));
        }
        linux_runs(s.command);
        for (const std::string& p : s.reported)
            EXPECT_TRUE(seen.wait_for(p, before[p] + 1)) << s.command << ": " << p;
    }
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.missed, 0u);
    for (const std::string& p : seen.paths) {
        EXPECT_EQ(p.find('\\'), std::string::npos) << p;
        EXPECT_NE(p.rfind(dir_.path, 0), 0u) << p;
    }
}

TEST_F(LinuxWriter, AFloodWhileTheWatcherIsHeldIsReportedAsMissed_WineOnly) {
    StorageDouble storage(std::make_shared<FolderStorage>(dir_.path));
    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok()) << handle.error().display();
    storage.hold_reports();
    dir_.write("first.md", "1");
    ASSERT_TRUE(storage.wait_until_report_held());
    // Far more than one read's 64 KiB of records: 600 names of 120
    // characters, made and removed while the watcher's thread is held.
    linux_runs(
        "i=0; n=$(printf '%0120d' 0); while [ $i -lt 600 ]; do : > f$i$n; rm f$i$n; "
        "i=$((i+1)); done");
    storage.release_reports();
    EXPECT_TRUE(seen.wait_for_missed());
}

}  // namespace
}  // namespace tsry
