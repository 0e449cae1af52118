// label: storage
// links: tsry_files
// The final path of a handle on Windows: where GetFinalPathNameByHandleW
// answers, the path read from the handle's object name is the same; where it
// refuses a long path (wine 8, past 260 characters), final_path still gives
// the path, and canonical paths there compare as shorter ones do.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/files/files.h"
#include "platform/files/files_win32.h"
#include "support/long_tree.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

FileHandle opened(const std::string& path) {
    return win32::adopt(CreateFileW(win32::system_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The system's own answer, with room for the longest path.
std::optional<std::string> system_final_path(const FileHandle& h) {
    std::wstring buf(32768, L'\0');
    const DWORD n =
        GetFinalPathNameByHandleW(win32::handle_of(h), buf.data(), static_cast<DWORD>(buf.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= buf.size()) return std::nullopt;
    buf.resize(n);
    return win32::narrow(buf);
}

TEST(FinalPath, TheObjectNameGivesWhatTheSystemCallGives_WindowsOnly) {
    TempFolder dir;
    dir.make_folder("Café ñotes/日本語");
    dir.write("Café ñotes/日本語/emoji 🙂.md", "x");
    wchar_t windows[MAX_PATH + 1] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::string system_folder = win32::narrow(windows);
    for (const std::string& path :
         {dir.path, dir.at("Café ñotes/日本語"), dir.at("Café ñotes/日本語/emoji 🙂.md"),
          system_folder, system_folder.substr(0, 3)}) {
        const FileHandle h = opened(path);
        ASSERT_TRUE(h.is_open()) << path;
        const auto want = system_final_path(h);
        ASSERT_TRUE(want) << path;
        EXPECT_EQ(win32::final_path_by_object_name(win32::handle_of(h)), want) << path;
    }
}

TEST(FinalPath, APathPastTheOldLimitIsNamed_WindowsOnly) {
    TempFolder dir;
    const testing::LongTreeRemoval removal{dir.path};
    std::string relative;
    while (dir.at(relative).size() < 1200) {
        if (!relative.empty()) relative += "/";
        relative += "Café ñotes 日本語 🙂 0123456789abcdef";
        auto parent = open_folder(dir.at(relative.substr(0, relative.rfind('/') + 1)));
        ASSERT_TRUE(parent.ok()) << parent.error().display();
        const std::string name = relative.substr(relative.rfind('/') + 1);
        ASSERT_TRUE(create_folder_at(*parent, name).ok());
    }
    const FileHandle h = opened(dir.at(relative));
    ASSERT_TRUE(h.is_open());
    auto named = win32::final_path(win32::handle_of(h));
    ASSERT_TRUE(named.ok()) << named.error().display();
    EXPECT_EQ(*named, dir.at(relative));
    auto canonical = canonical_path(dir.at(relative));
    ASSERT_TRUE(canonical.ok()) << canonical.error().display();
    EXPECT_EQ(*canonical, dir.at(relative));
    EXPECT_EQ(relative_path_below(*canonical, dir.path), relative);
}

}  // namespace
}  // namespace tsry
