// label: storage
// Opening beneath a folder with either resolver: what is reached, and what
// is refused with which errno, for links that stay inside, leave, or climb.
#include "platform/files/beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace tsry {
namespace {

// What an open gave: the file's text, or its errno.
std::string outcome(const FileHandle& dir, const char* path, int flags, BeneathLinks links) {
    auto f = open_beneath(dir, path, flags, links);
    if (!f) return "errno " + std::to_string(f.error().os_code.value_or(-1));
    struct stat st;
    if (::fstat(f->fd(), &st) != 0) return "no stat";
    if (S_ISLNK(st.st_mode)) return "the link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    char buf[64];
    ssize_t n = ::pread(f->fd(), buf, sizeof buf, 0);
    return n < 0 ? "unreadable" : std::string(buf, static_cast<size_t>(n));
}

const std::string kExdev = "errno " + std::to_string(EXDEV);
const std::string kEloop = "errno " + std::to_string(ELOOP);
const std::string kEnoent = "errno " + std::to_string(ENOENT);

TEST(OpenBeneath, EachResolverStaysInsideTheFolder) {
    TempFolder root;
    TempFolder outside;
    outside.write("secret.md", "secret");
    root.make_folder("a/b");
    root.write("a/b/n.md", "inside");
    root.link("b", "a/to-b");                       // relative, stays inside
    root.link(root.at("a/b"), "a/abs-b");           // absolute, points inside
    root.link(outside.path, "out");                 // leaves
    root.link("../../" + outside.path, "a/climb");  // climbs out
    root.link("b/n.md", "a/file-link");             // a link at the end

    struct Case {
        const char* path;
        int flags;
        BeneathLinks links;
        std::string kernel;  // with openat2
        std::string walk;    // on the component walk
    };
    const int rd = O_RDONLY;
    const BeneathLinks follow = BeneathLinks::Follow;
    const BeneathLinks refuse = BeneathLinks::Refuse;
    const Case cases[] = {
        {"a/b/n.md", rd, refuse, "inside", "inside"},
        {"a//b/./n.md", rd, refuse, "inside", "inside"},
        {"", rd | O_DIRECTORY, refuse, "a folder", "a folder"},
        {"a/b", rd | O_DIRECTORY, refuse, "a folder", "a folder"},
        {"a/none.md", rd, refuse, kEnoent, kEnoent},
        {"a/to-b/n.md", rd, follow, "inside", kEloop},
        {"a/to-b/n.md", rd, refuse, kEloop, kEloop},
        {"a/file-link", rd, follow, "inside", kEloop},
        {"a/file-link", O_PATH | O_NOFOLLOW, refuse, "the link", "the link"},
        {"a/abs-b/n.md", rd, follow, kExdev, kEloop},
        {"out/secret.md", rd, follow, kExdev, kEloop},
        {"out/secret.md", rd, refuse, kEloop, kEloop},
        {"a/climb/secret.md", rd, follow, kExdev, kEloop},
        {"a/../../x", rd, follow, kExdev, kExdev},
    };
    FileHandle dir(::open(root.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir.is_open());
    for (bool walk : {false, true}) {
        force_beneath_walk(walk);
        if (!walk && beneath_resolver() == BeneathResolver::Walk) continue;  // no openat2 here
        for (const Case& c : cases) {
            EXPECT_EQ(outcome(dir, c.path, c.flags, c.links), walk ? c.walk : c.kernel)
                << c.path << (walk ? " (walk)" : " (kernel)");
        }
    }
    force_beneath_walk(false);
}

}  // namespace
}  // namespace tsry
