// label: clipboard
// links: tsry_journey
// Copy, cut and paste through the real X11 clipboard client, with xclip on an
// Xvfb of the test's own as the other program: line breaks come in as the
// note's line ending and go out as the note has them, and a paste of an
// empty clipboard changes nothing.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "platform/clipboard/clipboard_x11.h"
#include "support/journey.h"

namespace tsry::commands_test {
namespace {

using journey::write_file;
using K = CommandKind;
using namespace std::chrono_literals;

class X11ClipboardCommands : public CommandsTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << display.problem();
        h.app.services.make_clipboard = make_x11_clipboard;
        CommandsTest::SetUp();
    }
    std::string xclip_out() {
        int code = 0;
        std::string out = journey::tool(
            {"/usr/bin/timeout", "20", "/usr/bin/xclip", "-selection", "clipboard", "-o"}, &code);
        EXPECT_EQ(code, 0);
        return out;
    }
    void xclip_in(const std::string& bytes) {
        write_file(dir.at("in"), bytes);
        ASSERT_TRUE(journey::xclip_in(display, dir.at("in")));
    }

    journey::VirtualDisplay display{640, 480, journey::WindowManager::None};
    TempFolder dir;
};

TEST_F(X11ClipboardCommands, PastedLineBreaksTakeTheNotesLineEnding) {
    struct Case {
        const char* name;
        std::string note;  // its first line break sets the note's line ending
        std::string offered;
        std::string want;
    };
    const Case cases[] = {
        {"CR LF, lone CR and LF into an LF note", "", "a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"the same into a CR LF note", "\r\n", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"CR LF CR LF stays two breaks", "", "x\r\n\r\ny", "x\n\ny"},
    };
    for (const Case& c : cases) {
        set_text(doc(), c.note, 0);
        xclip_in(c.offered);
        run(K::Paste);
        EXPECT_EQ(text(), c.want) << c.name;
        EXPECT_EQ(app().status, "") << c.name;
    }
}

TEST_F(X11ClipboardCommands, CopyAndCutHandOverTheNotesOwnBytes) {
    set_text(doc(), "one\r\ntwo\r\nthree", 0, 15);
    run(K::Copy);
    EXPECT_EQ(xclip_out(), "one\r\ntwo\r\nthree");
    doc().buffer.anchor = 5;
    doc().buffer.cursor = 10;
    run(K::Cut);
    EXPECT_EQ(xclip_out(), "two\r\n");
    EXPECT_EQ(text(), "one\r\nthree");
}

TEST_F(X11ClipboardCommands, PastingAnEmptyClipboardChangesNothing) {
    xclip_in("");
    set_text(doc(), "keep me", 7, 0);
    run(K::Paste);
    EXPECT_EQ(app().status, kClipboardEmpty);
    EXPECT_EQ(text(), "keep me");
    EXPECT_TRUE(doc().buffer.undo_stack.empty());
    EXPECT_FALSE(is_dirty(doc().buffer));
}

}  // namespace
}  // namespace tsry::commands_test
