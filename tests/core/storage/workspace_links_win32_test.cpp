// label: storage
// links: tsry_files
// Links inside the workspace on the real Windows file system: one leading
// outside is refused with the workspace's two texts, by the path rules and
// by the operations themselves (a read, a write, a listing through it reach
// nothing outside); one staying inside is accepted. Under wine the link is
// a Linux symbolic link, which wine follows without showing it as a reparse
// point: what catches it is the final path of the handle opened.
#include <gtest/gtest.h>

#include "core/storage/folder_storage.h"
#include "core/storage/workspace_path.h"
#include "support/temp_folder.h"
#include "support/windows_link.h"

namespace tsry {
namespace {

using testing::make_link;

// Each test builds its own Workspace, so no test sees links another test made. The third make_link
// argument is true for the three folder links and false for the two file links, and the destructor
// passes the same flag to remove_link. The relative target "../../" is resolved from root/a, so
// a/up names the parent of root, which lies outside the workspace.
struct Workspace {
    TempFolder root;
    TempFolder outside;
    Workspace() {
        outside.make_folder("sub");
        outside.write("secret.md", "s");
        root.make_folder("a");
        root.make_folder("real");
        root.write("real/a.md", "a");
        bool made = make_link(outside.path, root.at("linked"), true) &&
                    make_link(outside.at("secret.md"), root.at("leak.md"), false) &&
                    make_link("../../", root.at("a/up"), true) &&
                    make_link(root.at("real/a.md"), root.at("alias.md"), false) &&
                    make_link(root.at("real"), root.at("folder-alias"), true);
        // A constructor cannot report a gtest failure, and every case below depends on these
        // links, so a failed link stops the run at once.
        if (!made) std::abort();
    }
    // The destructor body runs before the members are destroyed, so the links are removed before
    // root and outside are.
    ~Workspace() {
        for (const char* link : {"linked", "a/up", "folder-alias"})
            testing::remove_link(root.at(link), true);
        for (const char* link : {"leak.md", "alias.md"}) testing::remove_link(root.at(link), false);
    }
};

// A path that passes through a link leading out gets "Path leaves the workspace", while a path
// whose last component is itself such a link gets "Symlink leaves the workspace". Both come with
// PermissionDenied.
TEST(WorkspaceLinks, LinksLeavingTheRootAreRefused_WindowsOnly) {
    Workspace w;
    struct Case {
        const char* path;
        const char* message;
    };
    // The backslash and the upper-case spelling of "linked" must be caught too, because Windows
    // accepts either spelling for the same link.
    const Case cases[] = {
        {"linked/x.md", "Path leaves the workspace"},
        {"linked\\secret.md", "Path leaves the workspace"},
        {"linked/sub/new.md", "Path leaves the workspace"},
        {"a/up/x.md", "Path leaves the workspace"},
        {"LINKED/secret.md", "Path leaves the workspace"},
        {"leak.md", "Symlink leaves the workspace"},
        {"linked", "Symlink leaves the workspace"},
    };
    for (const Case& c : cases) {
        auto got = resolve_workspace_path(w.root.path, c.path);
        // The streamed operands are only evaluated when the assertion fails, that is when got
        // holds a path, so *got is only read when it is valid.
        ASSERT_FALSE(got.ok()) << c.path << " gave " << *got;
        EXPECT_EQ(got.error().kind, IoErrorKind::PermissionDenied) << c.path;
        EXPECT_EQ(got.error().display(), c.message) << c.path;
    }
}

// Each operation must fail, and the outside folder must be left exactly as the constructor made
// it.
TEST(WorkspaceLinks, OperationsThroughALinkLeavingTheRootTouchNothingOutside_WindowsOnly) {
    Workspace w;
    FolderStorage storage(w.root.path);
    auto read = load_blocking(storage, "linked/secret.md");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().display(), "Path leaves the workspace");
    auto leak = load_blocking(storage, "leak.md");
    ASSERT_FALSE(leak.ok());
    EXPECT_EQ(leak.error().display(), "Symlink leaves the workspace");

    // Writing to an existing, a new and a linked file each has to fail before any byte reaches
    // outside.
    const Rope text = Rope::from_text("written\n");
    for (const char* path : {"linked/secret.md", "linked/new.md", "leak.md"}) {
        auto st = storage.write_atomically(path, text);
        EXPECT_FALSE(st.ok()) << path;
    }
    EXPECT_FALSE(storage.create("linked/made.md", NewItem::File).ok());
    EXPECT_FALSE(storage.create("linked/made", NewItem::Folder).ok());
    EXPECT_FALSE(storage.rename("linked/secret.md", "real/taken.md").ok());
    EXPECT_FALSE(storage.rename("real/a.md", "linked/a.md").ok());
    EXPECT_FALSE(storage.list_dir("linked").ok());

    // The secret keeps its content, and no file that a failed write, create or rename would have
    // made exists outside. This includes the temporary file an atomic write uses.
    EXPECT_EQ(w.outside.read("secret.md"), "s");
    for (const char* name : {"new.md", "made.md", "made", "a.md", ".tmp"}) {
        EXPECT_FALSE(w.outside.exists(name)) << name;
    }
    EXPECT_EQ(w.outside.temp_files(), 0);
    EXPECT_EQ(w.root.read("real/a.md"), "a");
}

// A link that stays inside resolves under its own name, not under real, and reads and writes
// through it reach the real file.
TEST(WorkspaceLinks, LinksStayingInsideAreAccepted_WindowsOnly) {
    Workspace w;
    struct Case {
        const char* path;
        std::string expected;
    };
    const Case cases[] = {
        {"alias.md", w.root.at("alias.md")},
        {"folder-alias/a.md", w.root.at("folder-alias/a.md")},
        {"folder-alias/new.md", w.root.at("folder-alias/new.md")},
    };
    for (const Case& c : cases) {
        auto got = resolve_workspace_path(w.root.path, c.path);
        ASSERT_TRUE(got.ok()) << c.path << ": " << got.error().display();
        EXPECT_EQ(*got, c.expected) << c.path;
    }
    FolderStorage storage(w.root.path);
    auto read = load_blocking(storage, "folder-alias/a.md");
    ASSERT_TRUE(read.ok()) << read.error().display();
    EXPECT_EQ(read->to_string(), "a");
    // The write through folder-alias lands in real/a.md, which now reads "b" instead of "a".
    auto st = storage.write_atomically("folder-alias/a.md", Rope::from_text("b"));
    ASSERT_TRUE(st.ok()) << st.error().display();
    EXPECT_EQ(w.root.read("real/a.md"), "b");
}

}  // namespace
}  // namespace tsry
