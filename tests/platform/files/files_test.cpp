// label: storage
// The OS file calls the storage layer relies on for its safety.
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/files/beneath.h"
#include "platform/files/os_error.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"

#if defined(__linux__)
#include <sys/stat.h>
#endif

namespace tsry {
namespace {

// Opens a path as a folder handle for the *_at calls below, and aborts the whole process if that
// fails, because its callers have no error path to receive; every test that uses it assumes its
// folder exists.
FileHandle folder_of(const std::string& path) {
    auto dir = open_folder(path);
    if (!dir) std::abort();
    return std::move(*dir);
}

// The file holds one byte, so a 4-byte buffer comes back with 1. A read past the end succeeds with
// 0 bytes rather than failing. A folder or a missing name is refused when opened, not when read.
TEST(Files, OpenForReadingReadsARegularFileAndRefusesAFolder) {
    TempFolder dir;
    dir.make_folder("folder.md");
    dir.write("plain.md", "x");

    auto plain = open_regular_for_reading(dir.at("plain.md"));
    ASSERT_TRUE(plain.ok()) << plain.error().display();
    char buf[4];
    auto got = read_some(*plain, buf, sizeof buf);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, 1u);
    // Offset 0 yields the byte again although read_some has already consumed it, so the positioned
    // read does not depend on the handle's current position.
    auto again = read_some_at(*plain, buf, sizeof buf, 0);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, 1u);
    auto past_end = read_some_at(*plain, buf, sizeof buf, 10);
    ASSERT_TRUE(past_end.ok());
    EXPECT_EQ(*past_end, 0u);

    // A folder given to the regular-file opener is refused with the specific code
    // kFolderAsFileCode, not merely any failure.
    auto folder = open_regular_for_reading(dir.at("folder.md"));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().os_code, kFolderAsFileCode);

    // The three checks must agree for a missing file: the kind, is_missing_error, and the exact
    // text missing_file_text() gives.
    auto missing = open_regular_for_reading(dir.at("none.md"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_TRUE(is_missing_error(missing.error()));
    EXPECT_EQ(missing.error().display(), missing_file_text());
}

#if defined(__linux__)
// A FIFO with no writer would block an ordinary open for reading, so this test only finishes if
// the call returns at once with InvalidInput. A character device such as /dev/null gets the same
// kind.
TEST(Files, OpenForReadingRefusesFifosAndDevicesWithoutBlocking_LinuxOnly) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo(dir.at("pipe.md").c_str(), 0644), 0);
    auto fifo = open_regular_for_reading(dir.at("pipe.md"));  // would hang if it blocked
    ASSERT_FALSE(fifo.ok());
    EXPECT_EQ(fifo.error().display(), "This is not a regular file");
    EXPECT_EQ(fifo.error().kind, IoErrorKind::InvalidInput);

    auto dev = open_regular_for_reading("/dev/null");
    ASSERT_FALSE(dev.ok());
    EXPECT_EQ(dev.error().kind, IoErrorKind::InvalidInput);
}
#endif

#if defined(_WIN32)
TEST(Files, OpenForReadingRefusesDevices_WindowsOnly) {
    auto dev = open_regular_for_reading("\\\\.\\NUL");
    ASSERT_FALSE(dev.ok());
    EXPECT_EQ(dev.error().display(), "This is not a regular file");
    EXPECT_EQ(dev.error().kind, IoErrorKind::InvalidInput);
}
#endif

// An existing target makes the rename fail with AlreadyExists and leaves both files' contents as
// they were. A free target name lets the source move.
TEST(Files, RenameNoReplaceNeverOverwrites) {
    TempFolder dir;
    dir.write("a", "A");
    dir.write("b", "B");
    const FileHandle d = folder_of(dir.path);
    auto st = rename_no_replace_at(d, "a", d, "b");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(dir.read("a"), "A");
    EXPECT_EQ(dir.read("b"), "B");

    // With the target name free, the source name disappears and its content is found under the new
    // name.
    ASSERT_TRUE(rename_no_replace_at(d, "a", d, "c").ok());
    EXPECT_FALSE(dir.exists("a"));
    EXPECT_EQ(dir.read("c"), "A");

    // Into another folder, and a whole folder.
    dir.make_folder("sub/inner");
    // Source and target may be different folder handles, and the item moved may itself be a
    // folder, as "inner" is below.
    const FileHandle sub = folder_of(dir.at("sub"));
    ASSERT_TRUE(rename_no_replace_at(d, "c", sub, "c").ok());
    EXPECT_EQ(dir.read("sub/c"), "A");
    ASSERT_TRUE(rename_no_replace_at(sub, "inner", d, "moved").ok());
    EXPECT_TRUE(dir.is_folder("moved"));
}

// The opposite of the no-replace form: the existing target "old" ends up with the content of
// "new", and the name "new" is gone.
TEST(Files, RenameReplacingReplacesTheTarget) {
    TempFolder dir;
    dir.write("new", "new");
    dir.write("old", "old");
    const FileHandle d = folder_of(dir.path);
    ASSERT_TRUE(rename_replacing_at(d, "new", d, "old").ok());
    EXPECT_EQ(dir.read("old"), "new");
    EXPECT_FALSE(dir.exists("new"));
}

// Each pairing of an existing file or folder with each NewFile kind must fail with AlreadyExists,
// and the existing file's content must survive all four attempts.
TEST(Files, CreateNewFileFailsOnAnythingExisting) {
    TempFolder dir;
    dir.write("f", "keep");
    dir.make_folder("folder");
    for (const char* name : {"f", "folder"}) {
        for (NewFile kind : {NewFile::Plain, NewFile::Temporary}) {
            // folder_of's handle is a temporary that lives only for this call, so each attempt
            // opens the folder anew.
            auto file = create_new_file_at(folder_of(dir.path), name, kind);
            ASSERT_FALSE(file.ok()) << name;
            EXPECT_EQ(file.error().kind, IoErrorKind::AlreadyExists) << name;
        }
    }
    EXPECT_EQ(dir.read("f"), "keep");

    auto made = create_new_file_at(folder_of(dir.path), "new.md");
    ASSERT_TRUE(made.ok()) << made.error().display();
    // The file is written, synced and closed before dir.read reopens it by path, so the check sees
    // the content through a separate open.
    ASSERT_TRUE(write_all(*made, "written").ok());
    ASSERT_TRUE(sync_file(*made).ok());
    made->close();
    EXPECT_EQ(dir.read("new.md"), "written");
}

// Neither call repeats quietly: a second create_folder_at on the same name fails with
// AlreadyExists, and a second remove_file_at fails with NotFound.
TEST(Files, CreateFolderAndRemoveFile) {
    TempFolder dir;
    const FileHandle d = folder_of(dir.path);
    ASSERT_TRUE(create_folder_at(d, "made").ok());
    EXPECT_TRUE(dir.is_folder("made"));
    auto again = create_folder_at(d, "made");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, IoErrorKind::AlreadyExists);

    dir.write("gone.md", "x");
    ASSERT_TRUE(remove_file_at(d, "gone.md").ok());
    EXPECT_FALSE(dir.exists("gone.md"));
    auto missing = remove_file_at(d, "gone.md");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
}

#if defined(__linux__)
// A link whose target does not exist still occupies its name. The rename and the create both fail
// on it, neither follows it ("nowhere" is never created), and "a" keeps its content.
TEST(Files, ADanglingLinkIsSomethingExisting_LinuxOnly) {
    TempFolder dir;
    dir.write("a", "A");
    dir.link("nowhere", "dangling");
    const FileHandle d = folder_of(dir.path);
    EXPECT_FALSE(rename_no_replace_at(d, "a", d, "dangling").ok());
    auto file = create_new_file_at(d, "dangling");
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_FALSE(dir.exists("nowhere"));
    EXPECT_EQ(dir.read("a"), "A");
}
#endif

// Follow is used on a file and Stay on a folder; a missing name fails either way. The identity
// read from an open handle equals the one read by name for the same file, with size 5 from
// "12345".
TEST(Files, ItemInfoAndIdentity) {
    TempFolder dir;
    dir.write("f.md", "12345");
    dir.make_folder("sub");
    const FileHandle d = folder_of(dir.path);
    auto file = item_info_at(d, "f.md", AtLink::Follow);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file->is_regular);
    EXPECT_FALSE(file->is_dir);
    EXPECT_FALSE(file->read_only);
    auto sub = item_info_at(d, "sub", AtLink::Stay);
    ASSERT_TRUE(sub.ok());
    EXPECT_TRUE(sub->is_dir);
    EXPECT_FALSE(item_info_at(d, "none", AtLink::Stay).ok());

    auto opened = open_regular_for_reading(dir.at("f.md"));
    ASSERT_TRUE(opened.ok());
    auto by_handle = identity_of(*opened);
    auto by_name = identity_at(d, "f.md");
    ASSERT_TRUE(by_handle.ok());
    ASSERT_TRUE(by_name.ok());
    EXPECT_EQ(*by_handle, *by_name);
    EXPECT_EQ(by_handle->size, 5u);
    // Another file is another identity.
    dir.write("g.md", "12345");
    auto other = identity_at(d, "g.md");
    ASSERT_TRUE(other.ok());
    // g.md has the same content and size as f.md yet a different index, so identity tells files
    // apart by which file they are, not by what they hold.
    EXPECT_NE(other->index, by_name->index);
}

// Lists a folder as a map from entry name to is_dir. Every failure along the way yields an empty
// map, the same result an empty folder gives.
std::map<std::string, bool> listed(const std::string& path) {
    auto dir = open_folder(path);
    if (!dir) return {};
    // An empty name with ListFolder reopens the folder itself in a form read_folder accepts.
    // read_folder takes that handle by move.
    auto readable = open_beneath(*dir, "", BeneathOpen::ListFolder, BeneathLinks::Refuse);
    if (!readable) return {};
    auto entries = read_folder(std::move(*readable));
    if (!entries) return {};
    std::map<std::string, bool> seen;
    for (const auto& e : *entries) seen[e.name] = e.is_dir;
    return seen;
}

// An empty folder lists nothing, so "." and ".." are not reported. Hidden and non-ASCII names come
// back byte for byte, and only "sub" is marked as a folder.
TEST(Files, ReadFolderListsEveryEntryWithItsKind) {
    TempFolder dir;
    EXPECT_TRUE(listed(dir.path).empty());
    dir.make_folder("sub");
    dir.write("file", "");
    dir.write(".hidden", "");
    dir.write("na\xC3\xAFve.md", "");
    EXPECT_EQ(listed(dir.path),
              (std::map<std::string, bool>{
                  {".hidden", false}, {"file", false}, {"na\xC3\xAFve.md", false}, {"sub", true}}));

    // A file cannot be enumerated as a folder.
    auto file = open_regular_for_reading(dir.at("file"));
    ASSERT_TRUE(file.ok());
    // read_folder also accepts a regular-file handle by move, but it must fail on one.
    EXPECT_FALSE(read_folder(std::move(*file)).ok());
}

#if defined(__linux__)
// A link to a folder is listed with is_dir false, so the kind is that of the entry itself, not of
// its target. Listing a regular file fails with ENOTDIR.
TEST(Files, ReadFolderTellsFoldersFromLinksToFolders_LinuxOnly) {
    TempFolder dir;
    dir.make_folder("sub");
    dir.link(dir.at("sub"), "link");
    EXPECT_EQ(listed(dir.path), (std::map<std::string, bool>{{"link", false}, {"sub", true}}));

    dir.write("file", "");
    auto file = open_regular_for_reading(dir.at("file"));
    ASSERT_TRUE(file.ok());
    auto not_folder = read_folder(std::move(*file));
    ASSERT_FALSE(not_folder.ok());
    EXPECT_EQ(not_folder.error().os_code, ENOTDIR);
}
#endif

// Containment is decided by whole components: "/wx" is not within "/w", a path is within itself,
// and every path is within the root. On Linux the comparison keeps case ("/W/a" is not in "/w").
// On Windows case is ignored, either separator counts, and a plain path is never within an
// extended-form base.
TEST(Files, PathIsWithinComparesWholeComponents) {
    struct Case {
        const char* path;
        const char* base;
        bool within;
    };
#if defined(_WIN32)
    // Names compare as NTFS compares them, without case; either separator.
    const Case cases[] = {
        {"\\\\?\\C:\\w", "\\\\?\\C:\\w", true},
        {"\\\\?\\C:\\w\\a", "\\\\?\\C:\\w", true},
        {"\\\\?\\c:\\W\\A\\b", "\\\\?\\C:\\w", true},
        {"\\\\?\\C:\\w/a", "\\\\?\\C:\\w", true},
        {"\\\\?\\C:\\wx", "\\\\?\\C:\\w", false},
        {"\\\\?\\C:\\wx\\a", "\\\\?\\C:\\w", false},
        {"\\\\?\\C:\\", "\\\\?\\C:\\w", false},
        {"\\\\?\\C:\\a", "\\\\?\\C:\\", true},
        {"\\\\?\\D:\\w\\a", "\\\\?\\C:\\w", false},
        {"\\\\?\\C:\\w\\a", "\\\\?\\C:\\w\\a\\b", false},
        {"\\\\?\\UNC\\server\\share\\a", "\\\\?\\UNC\\server\\share", true},
        {"\\\\?\\UNC\\server\\share2\\a", "\\\\?\\UNC\\server\\share", false},
        {"C:\\w\\a", "\\\\?\\C:\\w", false},  // one form is compared with the same form
    };
#else
    const Case cases[] = {
        {"/w", "/w", true},    {"/w/a", "/w", true},   {"/w/a/b", "/w", true},
        {"/wx", "/w", false},  {"/wx/a", "/w", false}, {"/", "/w", false},
        {"/a", "/", true},     {"/", "/", true},       {"/w/a", "/w/a/b", false},
        {"/W/a", "/w", false},
    };
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(path_is_within(c.path, c.base), c.within) << c.path << " in " << c.base;
    }
}

// Yields the names after the base, joined with '/', or nullopt when the path is not within the
// base. The base itself, with or without a trailing separator, yields "".
TEST(Files, RelativePathBelowGivesTheNamesAfterTheBase) {
    struct Case {
        const char* path;
        const char* base;
        std::optional<std::string> below;
    };
#if defined(_WIN32)
    // Windows separators in the input come back as '/': "\\?\C:\w\a\b.md" below "\\?\C:\w" gives
    // "a/b.md". Case differences between path and base are ignored.
    const Case cases[] = {
        {"\\\\?\\C:\\w\\a\\b.md", "\\\\?\\C:\\w", "a/b.md"},
        {"\\\\?\\C:\\W\\a", "\\\\?\\c:\\w", "a"},
        {"\\\\?\\C:\\w", "\\\\?\\C:\\w", ""},
        {"\\\\?\\C:\\w\\", "\\\\?\\C:\\w", ""},
        {"\\\\?\\C:\\top.md", "\\\\?\\C:\\", "top.md"},
        {"\\\\?\\C:\\wx\\a", "\\\\?\\C:\\w", std::nullopt},
    };
#else
    // On Linux a backslash is part of a name, so "/w/a\b" gives the single name "a\b" rather than
    // two.
    const Case cases[] = {
        {"/w/a/b.md", "/w", "a/b.md"},
        {"/w", "/w", ""},
        {"/w/", "/w", ""},
        {"/top.md", "/", "top.md"},
        {"/wx/a", "/w", std::nullopt},
        {"/w/a\\b", "/w", "a\\b"},
    };
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(relative_path_below(c.path, c.base), c.below) << c.path << " below " << c.base;
    }
}

// Items at top level have the root as their parent, with its separator kept. join_path adds no
// second separator after a root.
TEST(Files, ParentFolderAndJoin) {
#if defined(_WIN32)
    EXPECT_EQ(parent_folder("\\\\?\\C:\\w\\a\\b.md"), "\\\\?\\C:\\w\\a");
    EXPECT_EQ(parent_folder("\\\\?\\C:\\a"), "\\\\?\\C:\\");
    // Either separator splits the path: "C:\w/a.md" gives "C:\w".
    EXPECT_EQ(parent_folder("C:\\w/a.md"), "C:\\w");
    // The '/' in the relative part becomes a backslash in the joined Windows path.
    EXPECT_EQ(join_path("\\\\?\\C:\\w", "a/b.md"), "\\\\?\\C:\\w\\a\\b.md");
    EXPECT_EQ(join_path("\\\\?\\C:\\", "a"), "\\\\?\\C:\\a");
    EXPECT_TRUE(names_are_addressable("a/b.md"));
#else
    EXPECT_EQ(parent_folder("/w/a/b.md"), "/w/a");
    EXPECT_EQ(parent_folder("/a"), "/");
    EXPECT_EQ(join_path("/w", "a"), "/w/a");
    EXPECT_EQ(join_path("/", "a"), "/a");
    EXPECT_EQ(join_path("/w", "a/b.md"), "/w/a/b.md");
    // The path rules read "\" as a separator: a Linux name holding one
    // cannot be addressed.
    EXPECT_TRUE(names_are_addressable("a/b.md"));
    EXPECT_FALSE(names_are_addressable("a\\b.md"));
#endif
}

// canonical_path of an existing folder must equal dir.at's own result, so TempFolder paths are
// already in the form the system reports. A missing last name gives NotFound.
TEST(Files, CanonicalPathResolvesTheFolderAsTheSystemReportsIt) {
    TempFolder dir;
    dir.make_folder("a/b");
    auto canonical = canonical_path(dir.at("a/b"));
    ASSERT_TRUE(canonical.ok()) << canonical.error().display();
    EXPECT_EQ(*canonical, dir.at("a/b"));
    auto missing = canonical_path(dir.at("a/none"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
#if defined(_WIN32)
    // The extended form, reached from the plain one and from mixed separators.
    EXPECT_EQ(dir.path.rfind("\\\\?\\", 0), 0u) << dir.path;
    auto plain = canonical_path(path_text(dir.plain_at("a/b")));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(*plain, dir.at("a/b"));
    auto mixed = canonical_path(path_text(dir.plain_at("a")) + "/b");
    ASSERT_TRUE(mixed.ok());
    EXPECT_EQ(*mixed, dir.at("a/b"));
#endif
}

}  // namespace
}  // namespace tsry
