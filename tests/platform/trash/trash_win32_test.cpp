// label: storage
// links: tsry_files
// The Recycle Bin client through the real shell. Under wine the Recycle Bin
// is the freedesktop Trash of $XDG_DATA_HOME, made here inside the test's
// own folder: an item recycled must arrive there whole with its .trashinfo
// (wine deletes an item for good, and still says it succeeded, when that
// folder is missing, so the test looks in the Trash, not at the item's
// absence alone).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <filesystem>

#include "platform/trash/trash.h"
#include "support/temp_folder.h"
#include "support/wine.h"

namespace tsry {
namespace {

// The Unix path of a Windows one, as wine maps it.
std::string unix_path_of(const std::string& path) {
    using ToUnix = char* (*)(const wchar_t*);
    auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!to_unix) std::abort();
    const std::u16string wide = std::filesystem::path(system_path(path)).u16string();
    char* unix = to_unix(reinterpret_cast<const wchar_t*>(wide.c_str()));
    if (!unix) std::abort();
    std::string out(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// The test program's one data home: the shell reads it once per process.
const TempFolder& data_home() {
    static TempFolder home;
    static bool ready = [] {
        home.make_folder("data/Trash");
        const std::string unix = unix_path_of(home.at("data"));
        _wputenv_s(L"XDG_DATA_HOME", std::filesystem::path(unix).wstring().c_str());
        return true;
    }();
    (void)ready;
    return home;
}

OpenFolder folder_at(const std::string& path) {
    auto dir = open_folder(path);
    if (!dir) std::abort();
    return OpenFolder{std::move(*dir), path};
}

class RecycleBin : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!running_under_wine()) GTEST_SKIP() << "the freedesktop Trash is wine's Recycle Bin";
    }
};

TEST_F(RecycleBin, AFileAndAFolderGoToTheTrashWithTrashInfo_WineOnly) {
    const TempFolder& home = data_home();
    home.make_folder("work/old notes/inner");
    home.write("work/old notes/inner/a.md", "kept");
    home.write("work/b.md", "bee");

    const OpenFolder work = folder_at(home.at("work"));
    auto st = move_to_trash(work, "old notes");
    ASSERT_TRUE(st.ok()) << st.error().display();
    st = move_to_trash(work, "b.md");
    ASSERT_TRUE(st.ok()) << st.error().display();

    EXPECT_FALSE(home.exists("work/old notes"));
    EXPECT_FALSE(home.exists("work/b.md"));
    EXPECT_EQ(home.read("data/Trash/files/old notes/inner/a.md"), "kept");
    EXPECT_EQ(home.read("data/Trash/files/b.md"), "bee");
    // Where a file manager restores them to: the item's Unix path,
    // percent-encoded.
    const std::string folder = unix_path_of(home.at("work"));
    for (const auto& [item, encoded] :
         {std::pair{"old notes", "old%20notes"}, std::pair{"b.md", "b.md"}}) {
        const std::string info = home.read(std::string("data/Trash/info/") + item + ".trashinfo");
        EXPECT_EQ(info.rfind("[Trash Info]", 0), 0u) << info;
        EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
        EXPECT_NE(info.find("/work/" + std::string(encoded) + "\n"), std::string::npos)
            << info << " (the folder is " << folder << ")";
    }
}

TEST_F(RecycleBin, AMissingItemFailsWithOtherAndTouchesNothing_WineOnly) {
    const TempFolder& home = data_home();
    home.make_folder("work2");
    home.write("work2/stays.md", "x");
    auto st = move_to_trash(folder_at(home.at("work2")), "gone.md");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().kind, IoErrorKind::Other);
    EXPECT_NE(st.error().display().find("Recycle Bin"), std::string::npos) << st.error().display();
    EXPECT_EQ(home.read("work2/stays.md"), "x");
}

}  // namespace
}  // namespace tsry
