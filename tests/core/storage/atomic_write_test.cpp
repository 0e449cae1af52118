// label: storage
// The atomic write (temporary file, flush, replace with retries) and the
// conditional save.
#include "core/storage/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/storage/folder_storage.h"
#include "temp_folder.h"

namespace tsry {
namespace {

using std::chrono::milliseconds;

uint32_t mode_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0xFFFFFFFF;
    return st.st_mode & 07777;
}

Rope rope_of(const std::string& text) {
    return Rope::from_text(text);
}

TEST(AtomicWrite, CreatesANewFileAndReplacesAnExistingOneKeepingItsMode) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    mode_t old_mask = ::umask(022);

    ASSERT_TRUE(storage.write_atomically("new.md", rope_of("fresh\r\n")).ok());
    EXPECT_EQ(dir.read("new.md"), "fresh\r\n");
    EXPECT_EQ(mode_of(dir.at("new.md")), 0644u);

    dir.write("old.md", "old text");
    ASSERT_EQ(::chmod(dir.at("old.md").c_str(), 0640), 0);
    ASSERT_TRUE(storage.write_atomically("old.md", rope_of("new text")).ok());
    EXPECT_EQ(dir.read("old.md"), "new text");
    EXPECT_EQ(mode_of(dir.at("old.md")), 0640u);

    ASSERT_TRUE(storage.write_atomically("old.md", Rope()).ok());
    EXPECT_EQ(dir.read("old.md"), "");
    EXPECT_EQ(dir.temp_files(), 0);
    ::umask(old_mask);
}

TEST(AtomicWrite, LargeRopeIsWrittenExactly) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    std::string text;
    Rope rope;
    for (int i = 0; i < 100000; ++i) {
        std::string line = "- item " + std::to_string(i) + " ü\n";
        text += line;
        rope.append(line);  // many small appends: a rope of many chunks
    }
    ASSERT_TRUE(storage.write_atomically("big.md", rope).ok());
    EXPECT_TRUE(dir.read("big.md") == text);
}

TEST(AtomicWrite, ALinkInsideTheRootIsReplacedByTheFileNotFollowed) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    dir.write("real.md", "real");
    dir.link(dir.at("real.md"), "alias.md");
    ASSERT_TRUE(storage.write_atomically("alias.md", rope_of("via alias")).ok());
    EXPECT_EQ(dir.read("alias.md"), "via alias");
    EXPECT_EQ(dir.read("real.md"), "real");
}

TEST(AtomicWrite, RefusedPathsCreateNoTemporaryFile) {
    TempFolder dir;
    TempFolder outside;
    dir.link(outside.path, "out");
    dir.write("file.md", "");
    FolderStorage storage(dir.path);
    struct Case {
        const char* path;
        IoErrorKind kind;
    };
    const Case cases[] = {
        {"out/x.md", IoErrorKind::PermissionDenied}, {"missing/x.md", IoErrorKind::NotFound},
        {"../x.md", IoErrorKind::InvalidInput},      {".", IoErrorKind::InvalidInput},
        {"file.md/x.md", IoErrorKind::Other},  // ENOTDIR when creating the temporary file
    };
    for (const Case& c : cases) {
        auto st = storage.write_atomically(c.path, rope_of("x"));
        ASSERT_FALSE(st.ok()) << c.path;
        EXPECT_EQ(st.error().kind, c.kind) << c.path << ": " << st.error().display();
    }
    EXPECT_EQ(outside.temp_files(), 0);
    EXPECT_EQ(dir.temp_files(), 0);
}

TEST(AtomicWrite, TemporaryFileErrorsNameItsPath) {
    TempFolder dir;
    dir.write("file.md", "");
    AtomicWriteSteps steps;
    steps.temp_names = [](uint32_t) { return std::string("KKKKKK"); };
    auto st = write_atomically_under(dir.path, "file.md/x.md", rope_of("x"), steps);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().display(),
              "Not a directory (os error 20) at path \"" + dir.at("file.md/.tmpKKKKKK") + "\"");
}

TEST(AtomicWrite, CollidingTemporaryNameDrawsAnother) {
    TempFolder dir;
    dir.write(".tmpAAAAAA", "not ours");
    AtomicWriteSteps steps;
    steps.temp_names = [](uint32_t attempt) {
        return std::string(attempt == 0 ? "AAAAAA" : "BBBBBB");
    };
    ASSERT_TRUE(write_atomically_under(dir.path, "doc.md", rope_of("doc"), steps).ok());
    EXPECT_EQ(dir.read("doc.md"), "doc");
    EXPECT_EQ(dir.read(".tmpAAAAAA"), "not ours");
    EXPECT_FALSE(dir.exists(".tmpBBBBBB"));
}

// A replace step that is refused a given number of times before the real one runs.
struct FlakyReplace {
    explicit FlakyReplace(int refusals_, IoErrorKind kind_ = IoErrorKind::PermissionDenied)
        : refusals(refusals_), kind(kind_) {}
    int refusals;
    IoErrorKind kind;
    int calls = 0;
    std::vector<milliseconds> waits;

    AtomicWriteSteps steps() {
        AtomicWriteSteps s;
        s.replace = [this](const TempFile& temp, const std::string& target) -> Status<> {
            ++calls;
            if (calls <= refusals) {
                return Err{kind == IoErrorKind::PermissionDenied
                               ? IoError::from_errno(EACCES)
                               : IoError::make(kind, "refused #" + std::to_string(calls))};
            }
            return replace_with_temp_file(temp, target);
        };
        s.wait = [this](milliseconds ms) { waits.push_back(ms); };
        return s;
    }
};

TEST(AtomicWrite, ReplaceRefusedWithPermissionDeniedIsRepeatedWithGrowingWaits) {
    struct Case {
        int refusals;
        bool succeeds;
        std::vector<milliseconds> waits;
        int calls;
    };
    const Case cases[] = {
        {0, true, {}, 1},
        {2, true, {milliseconds(10), milliseconds(20)}, 3},
        {4, true, {milliseconds(10), milliseconds(20), milliseconds(40), milliseconds(80)}, 5},
        {5, false, {milliseconds(10), milliseconds(20), milliseconds(40), milliseconds(80)}, 5},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write("doc.md", "old");
        FlakyReplace flaky{c.refusals};
        auto st = write_atomically_under(dir.path, "doc.md", rope_of("new"), flaky.steps());
        EXPECT_EQ(st.ok(), c.succeeds) << c.refusals;
        EXPECT_EQ(flaky.waits, c.waits) << c.refusals;
        EXPECT_EQ(flaky.calls, c.calls) << c.refusals;
        EXPECT_EQ(dir.read("doc.md"), c.succeeds ? "new" : "old") << c.refusals;
        EXPECT_EQ(dir.temp_files(), 0) << c.refusals;
        if (!c.succeeds) {
            EXPECT_EQ(st.error().kind, IoErrorKind::PermissionDenied);
            EXPECT_EQ(st.error().display(), "Permission denied (os error 13)");
        }
    }
}

TEST(AtomicWrite, OtherReplaceFailuresAreNotRepeatedAndLeaveNoTemporaryFile) {
    TempFolder dir;
    dir.write("doc.md", "old");
    FlakyReplace flaky{1, IoErrorKind::Other};
    auto st = write_atomically_under(dir.path, "doc.md", rope_of("new"), flaky.steps());
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().display(), "refused #1");
    EXPECT_EQ(flaky.calls, 1);
    EXPECT_TRUE(flaky.waits.empty());
    EXPECT_EQ(dir.read("doc.md"), "old");
    EXPECT_EQ(dir.temp_files(), 0);
}

TEST(AtomicWrite, ReadOnlyTargetIsRefusedAndKept) {
    TempFolder dir;
    dir.write("locked.md", "locked");
    ASSERT_EQ(::chmod(dir.at("locked.md").c_str(), 0444), 0);
    FlakyReplace no_refusals{0};
    auto st = write_atomically_under(dir.path, "locked.md", rope_of("new"), no_refusals.steps());
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().kind, IoErrorKind::PermissionDenied);
    EXPECT_EQ(no_refusals.calls, 5);
    EXPECT_EQ(dir.read("locked.md"), "locked");
    EXPECT_EQ(mode_of(dir.at("locked.md")), 0444u);
    EXPECT_EQ(dir.temp_files(), 0);
}

TEST(SaveIfUnchanged, WritesOnlyWhileTheDiskHoldsTheExpectedText) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    dir.write("doc.md", "disk text");

    auto same = storage.save_if_unchanged("doc.md", rope_of("edited"), rope_of("disk text"));
    ASSERT_TRUE(same.ok()) << same.error().display();
    EXPECT_FALSE(same->has_value());
    EXPECT_EQ(dir.read("doc.md"), "edited");

    auto changed = storage.save_if_unchanged("doc.md", rope_of("mine"), rope_of("editeD"));
    ASSERT_TRUE(changed.ok());
    ASSERT_TRUE(changed->has_value());
    EXPECT_EQ((*changed)->to_string(), "edited");
    EXPECT_EQ(dir.read("doc.md"), "edited");
    EXPECT_EQ(dir.temp_files(), 0);
}

TEST(SaveIfUnchanged, UnreadableDiskFileWritesNothing) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    dir.write("bad.md", "\xFF");

    auto missing = storage.save_if_unchanged("gone.md", rope_of("new"), rope_of("old"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_FALSE(dir.exists("gone.md"));

    auto bad = storage.save_if_unchanged("bad.md", rope_of("new"), rope_of("old"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().display(), "This file is not UTF-8");
    EXPECT_EQ(dir.read("bad.md"), "\xFF");
    EXPECT_EQ(dir.temp_files(), 0);
}

}  // namespace
}  // namespace tsry
