// label: platform
// The URI list of a drop: which items are files of this machine, and where.
#include "platform/window/uri_list.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

TEST(UriList, FilesOfThisMachineAndTheRest) {
    using Path = std::optional<std::string>;
    const struct {
        const char* uri;
        Path want;
    } cases[] = {
        {"file:///home/u/a.md", "/home/u/a.md"},
        {"file://localhost/home/u/a.md", "/home/u/a.md"},
        {"file://LocalHost/home/u/a.md", "/home/u/a.md"},
        {"file://box7/home/u/a.md", "/home/u/a.md"},  // this machine's own name
        {"file://BOX7/home/u/a.md", "/home/u/a.md"},
        {"FILE:///home/u/a.md", "/home/u/a.md"},
        {"file:/home/u/a.md", "/home/u/a.md"},  // the short form some programs write
        {"file://far.example/home/u/a.md", std::nullopt},
        {"file://box/home/u/a.md", std::nullopt},  // a prefix of the name is another host
        {"http://box7/home/u/a.md", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:relative/a.md", std::nullopt},
        {"file:///home/u/my%20notes/caf%C3%A9%20%E4%B8%AD.md", "/home/u/my notes/café 中.md"},
        {"file:///home/u/100%25.md", "/home/u/100%.md"},
        {"file:///home/u/odd%2.md", "/home/u/odd%2.md"},  // no escape: kept as typed
        {"file:///home/u/a%00.md", std::nullopt},
    };
    for (const auto& k : cases) EXPECT_EQ(local_path_of_uri(k.uri, "box7"), k.want) << k.uri;
}

TEST(UriList, ItemsInTheirOrderWithoutCommentsOrBlankLines) {
    const std::string list =
        "# from a file manager\r\n"
        "file:///a/one.md\r\n"
        "file://elsewhere/two.md\r\n"
        "\r\n"
        "file:///b/three.md\n"  // a bare line feed
        "file:///c/four.md";    // no line end at all
    const std::vector<std::optional<std::string>> want = {"/a/one.md", std::nullopt, "/b/three.md",
                                                          "/c/four.md"};
    EXPECT_EQ(parse_uri_list(list, "box7"), want);
    EXPECT_TRUE(parse_uri_list("", "box7").empty());
}

}  // namespace
}  // namespace tsry
