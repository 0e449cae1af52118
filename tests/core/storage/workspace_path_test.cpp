// label: storage
// The workspace path rules: what is refused, with which error, and what a
// valid path resolves to.
#include "core/storage/workspace_path.h"

#include <gtest/gtest.h>

#include "support/system_errors.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

// The two error texts expected from the path rules; both come with IoErrorKind::InvalidInput.
constexpr const char* kRequired = "A workspace-relative path is required";
constexpr const char* kRootAsFile = "The workspace root cannot be changed as a file";

// A ".." component anywhere, absolute, drive, UNC and device prefixes in either separator, and an
// embedded NUL all give kRequired. Paths made only of "." components name the root itself and give
// kRootAsFile.
TEST(WorkspacePath, RefusesWhatIsNotAPlainRelativePath) {
    TempFolder root;
    struct Case {
        std::string path;
        const char* message;
    };
    // Building the NUL case with an explicit length of 10 keeps the '\0' and the text after it,
    // which a plain C string would cut off at "a.md".
    const Case cases[] = {
        {"", kRequired},
        {"..", kRequired},
        {"../x.md", kRequired},
        {"a/../b.md", kRequired},
        {"a/..", kRequired},
        {"a\\..\\b.md", kRequired},
        {"/etc/passwd", kRequired},
        {"\\x.md", kRequired},
        {"C:x.md", kRequired},
        {"c:\\x.md", kRequired},
        {"C:/x.md", kRequired},
        {"\\\\server\\share\\x.md", kRequired},
        {"//server/share/x.md", kRequired},
        {"\\\\?\\C:\\x.md", kRequired},
        {"\\\\.\\COM1", kRequired},
        {std::string("a.md\0/../x", 10), kRequired},
        {".", kRootAsFile},
        {"./.", kRootAsFile},
        {".//./", kRootAsFile},
    };
    for (const Case& c : cases) {
        auto got = resolve_workspace_path(root.path, c.path);
        // *got is streamed only when the assertion fails, that is when got holds a path.
        ASSERT_FALSE(got.ok()) << "'" << c.path << "' gave " << *got;
        EXPECT_EQ(got.error().kind, IoErrorKind::InvalidInput) << c.path;
        EXPECT_EQ(got.error().display(), c.message) << c.path;
    }
}

// Backslashes, doubled separators, "." components and a trailing separator all reduce to the same
// path as "a/b/c.md".
TEST(WorkspacePath, DotsAndDoubledSeparatorsResolveLikeSingleSeparators) {
    TempFolder root;
    // The folder a/b has to exist, since a missing parent gives NotFound (see
    // MissingRootOrParentGivesTheSystemsNotFound).
    root.make_folder("a/b");
    const std::string expected = root.at("a/b/c.md");
    for (const char* path : {"a/b/c.md", "./a//b/./c.md", "a\\b\\c.md", "a/b/c.md/", "a/./b//c.md",
                             "a\\\\b/.\\c.md"}) {
        auto got = resolve_workspace_path(root.path, path);
        ASSERT_TRUE(got.ok()) << path << ": " << got.error().display();
        EXPECT_EQ(*got, expected) << path;
    }
}

// Only components equal to "." or ".." are special, so "...md" is an ordinary file name.
TEST(WorkspacePath, NamesThatLookLikeDotsAreNames) {
    TempFolder root;
    auto dots = resolve_workspace_path(root.path, "...md");
    ASSERT_TRUE(dots.ok());
    EXPECT_EQ(*dots, root.at("...md"));
}

#if defined(__linux__)
// A colon may be part of a Linux name; on Windows it names a stream.
TEST(WorkspacePath, NamesThatLookLikePrefixesInsideAPathAreNames_LinuxOnly) {
    // The prefix check applies only to the start of the path, so "C:" inside a later component
    // stays part of a name.
    TempFolder root;
    root.make_folder("a");
    auto got = resolve_workspace_path(root.path, "a/C:x.md");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, root.at("a/C:x.md"));
}
#endif

// A missing base or missing parent gives NotFound with the system's own text. One missing folder
// level yields the missing-file text, while two levels yield the missing-folder text.
TEST(WorkspacePath, MissingRootOrParentGivesTheSystemsNotFound) {
    TempFolder root;
    struct Case {
        std::string base;
        const char* path;
        std::string message;
    };
    const Case cases[] = {
        {root.at("gone"), "x.md", missing_file_text()},
        {root.path, "no/x.md", missing_file_text()},
        {root.path, "no/deeper/x.md", missing_folder_text()},
    };
    for (const Case& c : cases) {
        auto got = resolve_workspace_path(c.base, c.path);
        ASSERT_FALSE(got.ok()) << c.path;
        EXPECT_EQ(got.error().kind, IoErrorKind::NotFound) << c.path;
        EXPECT_EQ(got.error().display(), c.message) << c.path;
    }
}

#if defined(__linux__)
// root.link(target, name) creates name inside root pointing at target. The cases split the same
// way as on Windows, by whether the link is the last component.
TEST(WorkspacePath, LinksLeavingTheRootAreRefused_LinuxOnly) {
    TempFolder root;
    TempFolder outside;
    outside.make_folder("sub");
    outside.write("secret.md", "s");
    root.link(outside.path, "linked");              // a folder link (a junction on Windows)
    root.link(outside.at("secret.md"), "leak.md");  // a file link
    root.link(outside.at("missing.md"), "dangling-out.md");
    root.make_folder("a");
    root.link("../../", "a/up");  // relative link climbing out

    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"linked/x.md", "Path leaves the workspace"},
        {"linked/secret.md", "Path leaves the workspace"},
        {"linked/sub/new.md", "Path leaves the workspace"},
        {"a/up/x.md", "Path leaves the workspace"},
        {"leak.md", "Symlink leaves the workspace"},
        {"linked", "Symlink leaves the workspace"},
    };
    // Every case must fail with PermissionDenied and the text listed for it.
    for (const Case& c : cases) {
        auto got = resolve_workspace_path(root.path, c.path);
        ASSERT_FALSE(got.ok()) << c.path << " gave " << *got;
        EXPECT_EQ(got.error().kind, IoErrorKind::PermissionDenied) << c.path;
        EXPECT_EQ(got.error().display(), c.message) << c.path;
    }
}

// Links that resolve inside keep the name they were asked by and are not replaced by their target.
// A dangling link is accepted like a new file, even when it points outside.
TEST(WorkspacePath, LinksInsideTheRootAndDanglingLinksKeepTheirOwnName_LinuxOnly) {
    TempFolder root;
    TempFolder outside;
    root.make_folder("real");
    root.write("real/a.md", "a");
    root.link(root.at("real/a.md"), "alias.md");
    root.link(root.at("real"), "folder-alias");
    root.link(root.at("nothing.md"), "dangling.md");
    root.link(outside.at("nothing.md"), "dangling-out.md");

    struct Case {
        const char* path;
        std::string expected;
    };
    const Case cases[] = {
        {"alias.md", root.at("alias.md")},
        {"folder-alias/a.md", root.at("folder-alias/a.md")},
        {"dangling.md", root.at("dangling.md")},
        // Accepted like a missing file: the write replaces the link itself.
        {"dangling-out.md", root.at("dangling-out.md")},
        {"new.md", root.at("new.md")},
        {"real/new.md", root.at("real/new.md")},
    };
    for (const Case& c : cases) {
        auto got = resolve_workspace_path(root.path, c.path);
        ASSERT_TRUE(got.ok()) << c.path << ": " << got.error().display();
        EXPECT_EQ(*got, c.expected) << c.path;
    }
}

// A base reached through a link resolves to the real root, so the result starts with root.path and
// not with other/via.
TEST(WorkspacePath, RootGivenThroughALinkResolvesToItsCanonicalForm_LinuxOnly) {
    TempFolder root;
    TempFolder other;
    other.link(root.path, "via");
    auto got = resolve_workspace_path(other.at("via"), "x.md");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, root.at("x.md"));
}

// Two links that point at each other can't be resolved. The system's ELOOP is passed on instead of
// being treated as a missing file that may be created.
TEST(WorkspacePath, TargetThatCannotBeQueriedIsAnErrorNotANewFile_LinuxOnly) {
    TempFolder root;
    root.link("loop-b", "loop-a");
    root.link("loop-a", "loop-b");
    auto got = resolve_workspace_path(root.path, "loop-a");
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().os_code, ELOOP);
}
#endif

TEST(WorkspacePath, ExistingAndNewTargetsResolveBelowTheCanonicalRoot) {
    TempFolder root;
    root.make_folder("real");
    root.write("real/a.md", "a");
    for (const char* path : {"real/a.md", "real/new.md", "new.md", "real"}) {
        auto got = resolve_workspace_path(root.path, path);
        ASSERT_TRUE(got.ok()) << path << ": " << got.error().display();
        EXPECT_EQ(*got, root.at(path)) << path;
    }
}

// Comparison works on whole components, with either separator. It is case-sensitive, ignores "."
// components and trailing separators, and never matches a relative path against an absolute one.
// For example, "notes/a.md" is not under "note", and "notes.md" is not under "notes".
TEST(PathComparison, WholeComponentsEitherSeparator) {
    struct Case {
        const char* path;
        const char* base;
        bool same;
        bool under;  // path at or under base
    };
    const Case cases[] = {
        {"notes/a.md", "notes/a.md", true, true},
        {"notes\\a.md", "notes/a.md", true, true},
        {"./notes//a.md/", "notes/a.md", true, true},
        {"notes/a.md", "notes", false, true},
        {"notes/a.md", "note", false, false},
        {"notes.md", "notes", false, false},
        {"notes", "notes/a.md", false, false},
        {"a.md", ".", false, true},
        {".", "", true, true},
        {"Notes/a.md", "notes", false, false},
        {"/home/u/notes", "/home/u/notes/", true, true},
        {"/home/u/notes/sub", "/home/u/notes", false, true},
        {"/home/u/notes2", "/home/u/notes", false, false},
        {"home/u/notes", "/home/u/notes", false, false},
        {"/home/u/notes", "home/u/notes", false, false},
    };
    // same_path is checked in both argument orders because equality must be symmetric, whereas
    // path_at_or_under is one-way.
    for (const Case& c : cases) {
        EXPECT_EQ(same_path(c.path, c.base), c.same) << c.path << " vs " << c.base;
        EXPECT_EQ(same_path(c.base, c.path), c.same) << c.base << " vs " << c.path;
        EXPECT_EQ(path_at_or_under(c.path, c.base), c.under) << c.path << " under " << c.base;
    }
    using Root = std::optional<std::string>;
    EXPECT_TRUE(same_root(Root(), Root()));
    EXPECT_FALSE(same_root(Root("/w"), Root()));
    EXPECT_FALSE(same_root(Root(), Root("/w")));
    EXPECT_TRUE(same_root(Root("/w/"), Root("/w")));
    EXPECT_FALSE(same_root(Root("/w"), Root("/w2")));
}

// Only '/' splits, so a backslash stays inside the name. A path directly under "/" keeps "/" as
// its folder, and "//a" gives "/" and "a".
TEST(PathSplit, CutAtTheLastSlashOnly) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/home/u/notes/a.md", "/home/u/notes", "a.md"},
        {"notes/sub/a.md", "notes/sub", "a.md"},
        {"a.md", "", "a.md"},
        {"", "", ""},
        {"/a.md", "/", "a.md"},
        {"/", "/", ""},
        {"/home/u/", "/home/u", ""},
        {"notes\\a.md", "", "notes\\a.md"},
        {"/w/x\\y.md", "/w", "x\\y.md"},
        {"//a", "/", "a"},
    };
    for (const Case& c : cases) {
        const PathSplit s = split_at_last_slash(c.path);
        EXPECT_EQ(s.folder, c.folder) << c.path;
        EXPECT_EQ(s.name, c.name) << c.path;
    }
}

}  // namespace
}  // namespace tsry
