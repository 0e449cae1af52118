// label: window
// The file dialogs with the real zenity on the test run's X server, answered
// by xdotool as a user would: a name typed into the save dialog, Escape in
// the folder picker.
#include <gtest/gtest.h>

#include <future>

#include "platform/dialogs/file_dialogs.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

using testing::run_output;

// The id of the visible window with that title, waiting up to 20 s for it.
std::string window_named(const std::string& title) {
    int rc = 0;
    std::string id = run_output({"/usr/bin/timeout", "20", "/usr/bin/xdotool", "search", "--sync",
                                 "--onlyvisible", "--name", title},
                                &rc);
    return rc == 0 ? id.substr(0, id.find('\n')) : "";
}

void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    run_output(args);
}

TEST(ZenityWindow, TypedSaveNameComesBackWithItsExtension) {
    TempFolder dir;
    auto answer =
        std::async(std::launch::async, [] { return show_file_dialog(NativeDialog::SaveAs); });
    std::string id = window_named("^Save as$");
    ASSERT_FALSE(id.empty()) << "no save dialog";
    xdotool({"windowfocus", "--sync", id});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "10", dir.at("ideas")});
    xdotool({"key", "Return"});
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto result = answer.get();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, dir.at("ideas.md"));
}

TEST(ZenityWindow, EscapeInTheFolderPickerIsACancel) {
    auto answer =
        std::async(std::launch::async, [] { return show_file_dialog(NativeDialog::ChooseFolder); });
    std::string id = window_named("^Choose your Markdown workspace$");
    ASSERT_FALSE(id.empty()) << "no folder picker";
    xdotool({"windowfocus", "--sync", id});
    xdotool({"key", "Escape"});
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto result = answer.get();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, std::nullopt);
}

}  // namespace
}  // namespace tsry
