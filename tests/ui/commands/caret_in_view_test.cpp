// label: commands
// The caret kept in view after an edit: a line added at the end of a note
// that still fits on the screen leaves the view where it is; one that falls
// below the bottom brings the view to it. Typed with frames between the keys
// (the usual case) and in a burst without any.
#include <gtest/gtest.h>

#include "render/text/text_layout.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/input_fixture.h"

namespace tsry::input_test {
namespace {

class CaretInViewTest : public InputTest {
  public:
    // Types the text, Enter for each "\n", painting after each key or not.
    void type_lines(std::string_view text, bool frames) {
        for (char c : text) {
            press(c == '\n' ? named("Enter") : chr(std::string(1, c)));
            if (frames) frame();
        }
        frame();
    }
    // Whether the caret lies within the painted view.
    bool caret_shown() {
        const EditorView& v = doc().view;
        const uint64_t c = doc().buffer.cursor;
        const auto seg = segment_for_position(v, c);
        if (!seg) return false;
        const LayoutLine& line = v.lines[*seg];
        const auto pos = cursor_position(line.buffer, char_to_visual_position(line, c));
        return pos && line.y + pos->top + pos->height <= static_cast<float>(v.rect.h);
    }
};

TEST_F(CaretInViewTest, LinesAddedAtTheEndKeepTheViewWhileTheyFit) {
    for (bool frames : {true, false}) {
        set_text(doc(), "");
        frame();
        type_lines("first\nsecond\nthird", frames);
        EXPECT_EQ(text(), "first\nsecond\nthird");
        EXPECT_EQ(doc().view.layout_start, 0u) << (frames ? "with frames" : "in a burst");
        EXPECT_TRUE(caret_shown());
    }
}

TEST_F(CaretInViewTest, ALineBelowTheBottomBringsTheViewToIt) {
    std::string many;
    for (int i = 0; i < 200; ++i) many += "line " + std::to_string(i) + "\n";
    many += "end";
    for (bool frames : {true, false}) {
        set_text(doc(), many, 0);
        frame();
        // The caret at the end of a screenful: Enter makes the first line
        // that does not fit.
        uint64_t last = doc().view.lines.back().first_char;
        while (true) {
            doc().buffer.cursor = doc().buffer.anchor = last;
            if (!caret_shown()) {
                last = doc().buffer.text.line_to_char(doc().buffer.text.char_to_line(last) - 1);
                continue;
            }
            break;
        }
        const size_t line = doc().buffer.text.char_to_line(last);
        doc().buffer.cursor = doc().buffer.anchor =
            doc().buffer.text.line_to_char(line + 1) - 1;  // before its "\n"
        frame();
        ASSERT_EQ(doc().view.layout_start, 0u);
        ASSERT_TRUE(caret_shown());
        type_lines("\nx\ny\nz", frames);
        EXPECT_GT(doc().view.layout_start, 0u) << (frames ? "with frames" : "in a burst");
        EXPECT_TRUE(caret_shown()) << (frames ? "with frames" : "in a burst");
    }
}

}  // namespace
}  // namespace tsry::input_test
