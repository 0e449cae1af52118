// label: window
// links: tsry_journey
// The file dialogs with the real zenity on an X server of the test's own,
// answered by xdotool as a user would: a name typed into the save dialog,
// Escape in the folder picker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include "platform/dialogs/file_dialogs.h"
#include "support/journey.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;
using Answer = Result<std::optional<std::string>, std::string>;
using journey::VirtualDisplay;
using journey::window_named;
using journey::xdotool;

// A file dialog shown on a thread of its own. Should it still be open when
// the test ends, its X server is ended first: zenity then ends and the
// thread returns, instead of the test waiting for it for ever.
struct ShownDialog {
    VirtualDisplay& display;
    std::future<Answer> answer;

    ShownDialog(VirtualDisplay& d, NativeDialog kind)
        : display(d),
          answer(std::async(std::launch::async, [kind] { return show_file_dialog(kind); })) {}
    ~ShownDialog() {
        if (answer.valid() && answer.wait_for(0s) != std::future_status::ready) display.end();
    }
    bool answered() { return answer.wait_for(20s) == std::future_status::ready; }
};

class ZenityWindow : public ::testing::Test {
  public:
    // No session bus, as in the journeys: without one named, GLib in zenity
    // would start one through the X server (and take seconds longer).
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << display.problem();
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_bus_ = old;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + none_.at("no-session-bus")).c_str(),
                 1);
    }
    void TearDown() override {
        if (old_bus_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", old_bus_->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    VirtualDisplay display;

  private:
    TempFolder none_;
    std::optional<std::string> old_bus_;
};

TEST_F(ZenityWindow, TypedSaveNameComesBackWithItsExtension) {
    TempFolder dir;
    ShownDialog dialog(display, NativeDialog::SaveAs);
    std::string id = window_named("^Save as$", journey::kDialogSeconds);
    ASSERT_FALSE(id.empty()) << "no save dialog";
    ASSERT_EQ(journey::answer_file_dialog(display, id, dir.at("ideas")), "");
    ASSERT_TRUE(dialog.answered());
    auto result = dialog.answer.get();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, dir.at("ideas.md"));
}

TEST_F(ZenityWindow, EscapeInTheFolderPickerIsACancel) {
    ShownDialog dialog(display, NativeDialog::ChooseFolder);
    std::string id = window_named("^Choose your Markdown workspace$", journey::kDialogSeconds);
    ASSERT_FALSE(id.empty()) << "no folder picker";
    xdotool({"windowactivate", "--sync", id});
    xdotool({"key", "Escape"});
    ASSERT_TRUE(dialog.answered());
    auto result = dialog.answer.get();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, std::nullopt);
}

}  // namespace
}  // namespace tsry
