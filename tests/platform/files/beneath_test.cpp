// label: storage
// Opening beneath a folder: what is reached, and what is refused, for paths
// that stay inside, leave, or climb; on Linux with either resolver and for
// links that stay inside, leave or climb.
#include "platform/files/beneath.h"

#include <gtest/gtest.h>

#include "platform/files/os_error.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/beneath_resolver.h"
#include "platform/files/native_handle.h"
#endif

namespace tsry {
namespace {

// Every test needs its root open; if it cannot be opened, the test process stops here instead of
// going on.
FileHandle folder_of(const std::string& path) {
    auto dir = open_folder(path);
    if (!dir) std::abort();
    return std::move(*dir);
}

// What an open gave: the file's text, "a folder", "refused", or the error's code.
std::string outcome(const FileHandle& dir, const char* path, BeneathOpen what, BeneathLinks links) {
    // A refusal is checked before the error code is reported. An error without an OS code shows as
    // "error -1".
    auto f = open_beneath(dir, path, what, links);
    if (!f) {
        if (is_beneath_refusal(f.error())) return "refused";
        return "error " + std::to_string(f.error().os_code.value_or(-1));
    }
    // A handle to a folder is not read.
    if (what == BeneathOpen::ListFolder || what == BeneathOpen::Folder) return "a folder";
    char buf[64];
    // Reads at most 64 bytes from offset 0, which holds the whole of each text written here.
    auto n = read_some_at(*f, buf, sizeof buf, 0);
    return n ? std::string(buf, *n) : "unreadable";
}

const std::string kMissing = "error " + std::to_string(kMissingFileCode);

TEST(OpenBeneath, PlainPathsAreReachedAndClimbingOutIsRefused) {
    TempFolder root;
    root.make_folder("a/b");
    root.write("a/b/n.md", "inside");
    const FileHandle dir = folder_of(root.path);
    const BeneathLinks refuse = BeneathLinks::Refuse;
    const BeneathLinks follow = BeneathLinks::Follow;
    struct Case {
        const char* path;
        BeneathOpen what;
        BeneathLinks links;
        std::string expected;
    };
    // "a//b/./n.md" shows that doubled slashes and "." are accepted. With "", the folder itself is
    // listed. "a/../../x" is refused even when links are followed. A missing file is an error, not
    // a refusal.
    const Case cases[] = {
        {"a/b/n.md", BeneathOpen::ReadFile, refuse, "inside"},
        {"a/b/n.md", BeneathOpen::ReadFile, follow, "inside"},
        {"a//b/./n.md", BeneathOpen::ReadFile, refuse, "inside"},
        {"", BeneathOpen::ListFolder, refuse, "a folder"},
        {"a/b", BeneathOpen::ListFolder, refuse, "a folder"},
        {"a/b", BeneathOpen::Folder, refuse, "a folder"},
        {"a/none.md", BeneathOpen::ReadFile, refuse, kMissing},
        {"a/../../x", BeneathOpen::ReadFile, follow, "refused"},
        {"../x", BeneathOpen::ReadFile, refuse, "refused"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(dir, c.path, c.what, c.links), c.expected) << c.path;
    }
    // A folder is not read as a file, nor a file listed as a folder.
    auto folder = open_beneath(dir, "a", BeneathOpen::ReadFile, refuse);
    // Reading a folder fails with kFolderAsFileCode, not as a refusal.
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().os_code, kFolderAsFileCode);
    EXPECT_FALSE(open_beneath(dir, "a/b/n.md", BeneathOpen::ListFolder, refuse).ok());
}

#if defined(__linux__)
TEST(OpenBeneath, EachResolverStaysInsideTheFolder_LinuxOnly) {
    TempFolder root;
    TempFolder outside;
    outside.write("secret.md", "secret");
    root.make_folder("a/b");
    root.write("a/b/n.md", "inside");
    root.link("b", "a/to-b");                       // relative, stays inside
    root.link(root.at("a/b"), "a/abs-b");           // absolute, points inside
    root.link(outside.path, "out");                 // leaves
    // "outside.path" is absolute, so this link climbs through ".." from "a".
    root.link("../../" + outside.path, "a/climb");  // climbs out
    root.link("b/n.md", "a/file-link");             // a link at the end

    // The errno of a refusal tells which: EXDEV out of the folder, ELOOP a link.
    auto errno_outcome = [](const FileHandle& dir, const char* path, BeneathOpen what,
                            BeneathLinks links) -> std::string {
        auto f = open_beneath(dir, path, what, links);
        if (!f) return "errno " + std::to_string(f.error().os_code.value_or(-1));
        struct stat st;
        if (::fstat(static_cast<int>(native_handle(*f)), &st) != 0) return "no stat";
        if (S_ISLNK(st.st_mode)) return "the link";
        if (S_ISDIR(st.st_mode)) return "a folder";
        char buf[64];
        auto n = read_some_at(*f, buf, sizeof buf, 0);
        return n ? std::string(buf, *n) : "unreadable";
    };
    const std::string kExdev = "errno " + std::to_string(EXDEV);
    const std::string kEloop = "errno " + std::to_string(ELOOP);
    struct Case {
        const char* path;
        BeneathOpen what;
        BeneathLinks links;
        std::string kernel;  // with openat2
        std::string walk;    // on the component walk
    };
    const BeneathOpen rd = BeneathOpen::ReadFile;
    const BeneathLinks follow = BeneathLinks::Follow;
    const BeneathLinks refuse = BeneathLinks::Refuse;
    // Openat2 follows links that stay inside and refuses absolute ones with EXDEV even when they
    // point inside. The walk refuses every link it meets with ELOOP. With Refuse, both give ELOOP,
    // except for the Item open of a final link.
    const Case cases[] = {
        {"a/to-b/n.md", rd, follow, "inside", kEloop},
        {"a/to-b/n.md", rd, refuse, kEloop, kEloop},
        {"a/to-b", BeneathOpen::ListFolder, refuse, kEloop, kEloop},
        {"a/file-link", rd, follow, "inside", kEloop},
        {"a/file-link", BeneathOpen::Item, refuse, "the link", "the link"},
        {"a/abs-b/n.md", rd, follow, kExdev, kEloop},
        {"out/secret.md", rd, follow, kExdev, kEloop},
        {"out/secret.md", rd, refuse, kEloop, kEloop},
        {"a/climb/secret.md", rd, follow, kExdev, kEloop},
        {"a/../../x", rd, follow, kExdev, kExdev},
    };
    const FileHandle dir = folder_of(root.path);
    for (bool walk : {false, true}) {
        force_beneath_walk(walk);
        // If the default resolver is already the walk, the kernel column cannot be checked and is
        // skipped.
        if (!walk && beneath_resolver() == BeneathResolver::Walk) continue;  // no openat2 here
        for (const Case& c : cases) {
            const std::string got = errno_outcome(dir, c.path, c.what, c.links);
            EXPECT_EQ(got, walk ? c.walk : c.kernel) << c.path << (walk ? " (walk)" : " (kernel)");
            // Each EXDEV or ELOOP must also count as a refusal; the open is repeated to get the
            // error.
            if (got == kExdev || got == kEloop) {
                auto f = open_beneath(dir, c.path, c.what, c.links);
                EXPECT_TRUE(is_beneath_refusal(f.error())) << c.path;
            }
        }
    }
    // Puts back the default resolver for the tests that follow.
    force_beneath_walk(false);
}

TEST(OpenBeneath, FifoIsRefusedAsAFileWithoutBlocking_LinuxOnly) {
    TempFolder root;
    // A blocking open of a FIFO for reading waits for a writer, so this test finishing shows that
    // the open did not wait.
    ASSERT_EQ(::mkfifo(root.at("pipe.md").c_str(), 0644), 0);
    auto fifo =
        open_beneath(folder_of(root.path), "pipe.md", BeneathOpen::ReadFile, BeneathLinks::Refuse);
    ASSERT_FALSE(fifo.ok());
    EXPECT_EQ(fifo.error().display(), "This is not a regular file");
}
#endif

}  // namespace
}  // namespace tsry
