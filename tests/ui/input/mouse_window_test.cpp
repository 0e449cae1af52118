// label: window
// links: tsry_journey
// The real program on an X server of the test's own, driven by xdotool: a
// click places the caret at the clicked column of a wrapped line, a double
// click selects a word, a drag selects across lines, a click toggles a task
// box. Where to click is worked out by the same layout on the headless
// window of the same size, which follows every step; the program's saved
// file shows what each step did.
#include <filesystem>

#include "mouse_fixture.h"
#include "support/journey.h"

namespace tsry::mouse_test {
namespace {

using namespace std::chrono_literals;
using journey::Journey;
using journey::keep_picture;
using journey::VirtualDisplay;
using journey::wait_for_text;
using journey::xdotool;

const std::string kParagraph =
    "the quick brown fox jumps over the lazy dog while the careful reader checks every "
    "wrapped line of this long paragraph for the caret that a click should place exactly "
    "where it lands today.";

class MouseJourney : public MouseTest {
  public:
    void SetUp() override {
        MouseTest::SetUp();
        ASSERT_TRUE(display.ready()) << display.problem();
        // The save dialog names the note.
        j.answer_dialog(note);
        ASSERT_TRUE(j.start()) << j.problem();
        // Keys typed with Shift get lost or keep Shift for the next key
        // (Ctrl+S becoming Save as) on this X server: the typed text needs
        // no Shift. Typing starts once the window has settled.
        j.settled();
    }

    void TearDown() override {
        if (HasFailure()) journey::report_failed_journey(j);
        if (j.running()) {
            ::kill(j.pid(), SIGTERM);
            EXPECT_NE(j.wait_for_exit(5s), -1) << "did not end on SIGTERM";
        }
    }

    // Both the program and the headless copy receive the same input; the
    // copy paints after every key, as the program does between keys.
    void type_both(const std::string& text) {
        j.type(text);
        for (char ch : text) {
            const std::string s(1, ch);
            if (ch == '\n')
                h.event(wev::KeyboardInput{KeyEvent{NamedKey{"Enter"}, true, false, {}, "Enter"}});
            else
                h.event(wev::KeyboardInput{KeyEvent{CharacterKey{s}, true, false, s, ""}});
            frame();
        }
    }
    // Ctrl with a named key, in both.
    void ctrl_key_both(const std::string& x_name, const std::string& name) {
        j.keys({"ctrl+" + x_name});
        modifiers(kModCtrl);
        h.event(wev::KeyboardInput{KeyEvent{NamedKey{name}, true, false, {}, name}});
        modifiers(0);
        frame();
    }
    static Point whole(Point p) { return {std::floor(p.x), std::floor(p.y)}; }
    void pointer_to(Point p) { j.move(int(p.x), int(p.y)); }
    void click_both(Point p, int times = 1) {
        p = whole(p);
        j.click(int(p.x), int(p.y), 1, times);
        for (int i = 0; i < times; ++i) click(p);
        frame();
    }
    void drag_both(Point from, Point to) {
        from = whole(from);
        to = whole(to);
        const Point mid = whole({(from.x + to.x) / 2, (from.y + to.y) / 2});
        pointer_to(from);
        xdotool({"mousedown", "1"});
        pointer_to(mid);
        pointer_to(to);
        xdotool({"mouseup", "1"});
        press(from);
        move(mid);
        move(to);
        release();
        frame();
    }
    // Saves in the program; its file must hold the headless copy's text,
    // which must be the expected one.
    void expect_saved(const std::string& expected) {
        EXPECT_EQ(doc().buffer.text.to_string(), expected) << "the headless copy";
        j.keys({"ctrl+s"});
        EXPECT_EQ(wait_for_text(note, expected), expected) << "the program";
    }

    VirtualDisplay display;
    Journey j{display};
    const std::string note = j.work("note.md");
};

TEST_F(MouseJourney, ClicksDoubleClicksDragsAndATaskBox) {
    frame();
    type_both(kParagraph + "\nsecond line with words here\nthird line ends\n- [ ] task");
    std::string text = kParagraph + "\nsecond line with words here\nthird line ends\n- [ ] task";
    // Enter at the end of the text leaves the view starting at the new line;
    // the caret to the start brings the whole text back into view.
    ctrl_key_both("Home", "Home");
    ASSERT_EQ(doc().view.layout_start, 0u);
    expect_saved(text);

    // A click on the second visual line of the wrapped paragraph.
    const double first_top = point_of(doc(), 0).y;
    uint64_t c = 0;
    while (c < kParagraph.size() && point_of(doc(), c).y < first_top + 5) ++c;
    ASSERT_LT(c + 10, kParagraph.size()) << "the paragraph does not wrap";
    c += 10;
    click_both(point_of(doc(), c));
    ASSERT_EQ(doc().buffer.cursor, c);
    type_both("7");
    text.insert(c, "7");
    expect_saved(text);
    j.screenshot("caret");
    keep_picture(j.last_screenshot(), "window-mouse-caret.png");

    // A double click selects the word; typing replaces it.
    const uint64_t words = text.find("words");
    click_both(point_of(doc(), words + 2), 2);
    type_both("8");
    text.replace(words, 5, "8");
    expect_saved(text);

    // A drag from "with" to "ends" selects across the line break.
    const uint64_t from = text.find("with") + 1, to = text.find("ends") + 2;
    drag_both(point_of(doc(), from), point_of(doc(), to));
    type_both("9");
    text.replace(from, to - from, "9");
    EXPECT_NE(text.find("second line w9ds\n- [ ] task"), std::string::npos) << text;
    expect_saved(text);

    // A click on the box checks it.
    const uint64_t mark = text.find("[ ]") + 1;
    click_both(point_of(doc(), mark));
    text[mark] = 'x';
    expect_saved(text);
    j.screenshot("task");
    keep_picture(j.last_screenshot(), "window-mouse-task.png");
    EXPECT_TRUE(j.calls("xdg-open").empty()) << "no link was opened";
}

}  // namespace
}  // namespace tsry::mouse_test
