// label: storage
// Paths from outside (dialogs, drops, the command line) made canonical as
// the workspace root is, and taken apart the system's way.
#include "platform/files/file_place.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tsry {
namespace {

using Place = std::optional<std::pair<std::string, std::string>>;

// The path as a user or another program writes it: not canonical ("C:\…"
// without "\\?\" on Windows; /tmp/… on Linux, canonical already).
std::string plain(const TempFolder& dir, const std::string& relative) {
    return path_text(dir.plain_at(relative));
}

TEST(FilePlace, CanonicalFolderAndNameOfAnExistingFile) {
    TempFolder dir;
    dir.make_folder("Café ñotes");
    dir.write("Café ñotes/日本語 🙂.md", "n");
    EXPECT_EQ(resolve_outside_path(plain(dir, "Café ñotes/日本語 🙂.md")),
              Place({dir.at("Café ñotes"), "日本語 🙂.md"}));
    EXPECT_EQ(resolve_outside_path(dir.at("Café ñotes/日本語 🙂.md")),
              Place({dir.at("Café ñotes"), "日本語 🙂.md"}));
    EXPECT_EQ(resolve_outside_path(plain(dir, "Café ñotes/../Café ñotes/日本語 🙂.md")),
              Place({dir.at("Café ñotes"), "日本語 🙂.md"}));
    EXPECT_EQ(resolve_outside_path(dir.at("missing.md")), std::nullopt);
}

TEST(FilePlace, ASaveAnswerGetsItsFolderResolvedAndKeepsItsName) {
    TempFolder dir;
    dir.make_folder("ws");
    // The file need not exist; its folder must.
    EXPECT_EQ(canonical_save_path(plain(dir, "ws/new.md")), dir.at("ws/new.md"));
    dir.make_folder("ws/sub");
    EXPECT_EQ(canonical_save_path(plain(dir, "ws/./sub/../new.md")), dir.at("ws/new.md"));
    EXPECT_EQ(canonical_save_path(plain(dir, "gone/new.md")), std::nullopt);
    // Without a folder there is nothing to save into.
    EXPECT_EQ(canonical_save_path("new.md"), std::nullopt);
}

#if defined(__linux__)
TEST(FilePlace, LinksAreResolvedAndABackslashStaysInItsName_LinuxOnly) {
    TempFolder dir;
    dir.make_folder("real");
    dir.write("real/n.md", "n");
    dir.link(dir.at("real"), "via");
    EXPECT_EQ(resolve_outside_path(dir.at("via/n.md")), Place({dir.at("real"), "n.md"}));
    EXPECT_EQ(canonical_save_path(dir.at("via/new.md")), dir.at("real/new.md"));
    // A Linux name may hold "\": only "/" cuts it.
    EXPECT_EQ(canonical_save_path(dir.at("via/\\a.md")), dir.at("real/\\a.md"));
    EXPECT_EQ(resolve_outside_path("/"), std::nullopt);
    // Nor without a name (on Windows a trailing "\" names the folder).
    EXPECT_EQ(canonical_save_path(dir.at("real") + "/"), std::nullopt);
    struct Case {
        std::string path, folder, name;
    };
    const Case cases[] = {
        {"/ws/sub/a.md", "/ws/sub", "a.md"}, {"/a.md", "/", "a.md"},
        {"/ws/\\a.md", "/ws", "\\a.md"},     {"/\\a.md", "/", "\\a.md"},
        {"/ws\\/a.md", "/ws\\", "a.md"},
    };
    for (const Case& c : cases) EXPECT_EQ(split_file_path(c.path), Place({c.folder, c.name}));
}
#endif

#if defined(_WIN32)
TEST(FilePlace, DriveAndExtendedFormsMeetInTheExtendedOne_WindowsOnly) {
    struct Case {
        std::string path, folder, name;
    };
    const Case cases[] = {
        {"C:\\ws\\sub\\a.md", "C:\\ws\\sub", "a.md"},
        {"C:\\a.md", "C:\\", "a.md"},
        {"C:/ws/a.md", "C:/ws", "a.md"},
        {"\\\\?\\C:\\ws\\a.md", "\\\\?\\C:\\ws", "a.md"},
    };
    for (const Case& c : cases) EXPECT_EQ(split_file_path(c.path), Place({c.folder, c.name}));
    // The dialogs answer "C:\…"; the root is "\\?\C:\…".
    TempFolder dir;
    dir.make_folder("ws");
    const std::string typed = plain(dir, "ws\\new.md");
    ASSERT_FALSE(typed.starts_with("\\\\?\\")) << typed;
    EXPECT_EQ(canonical_save_path(typed), dir.at("ws\\new.md"));
}
#endif

}  // namespace
}  // namespace tsry
