// label: input
// Typewriter scrolling through the shell on the headless window: after the
// keys a writer presses, the caret's line sits in the middle of the pane
// with the note's lines above it laid out and painted up to the top; only
// the note's start leaves room above it (and its end room below); a wheel
// turn moves the text and typing brings the caret back to the middle.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "input_fixture.h"
#include "ui/editor/editor_navigation.h"

namespace tsry::input_test {
namespace {

constexpr int kNoteLines = 120;

class TypewriterTest : public InputTest {
  public:
    void SetUp() override {
        InputTest::SetUp();
        app().config.settings.typewriter = true;
        std::string text;
        for (int i = 0; i < kNoteLines; ++i) text += "Line " + std::to_string(i) + " of the note\n";
        set_text(doc(), text);
        frame();
    }

    const EditorView& view() { return doc().view; }
    float lh() { return 1.65f * app().config.settings.font_size * app().screen.scale; }

    // The caret's top relative to the text area.
    float caret_top() {
        std::optional<size_t> i = segment_for_position(view(), doc().buffer.cursor);
        if (!i) return -1e9f;
        const LayoutLine& seg = view().lines[*i];
        auto pos = cursor_position(seg.buffer, char_to_visual_position(seg, doc().buffer.cursor));
        return pos ? seg.y + pos->top : -1e9f;
    }

    // Top of the laid-out segment that starts note line n, if any.
    std::optional<float> line_y(uint64_t n) {
        const uint64_t c = doc().buffer.text.line_to_char(n);
        for (const LayoutLine& l : view().lines)
            if (l.first_char == c) return l.y;
        return std::nullopt;
    }

    // Pixels of the presented frame within the text area's rows [from, to)
    // (relative to its top) that are not its background.
    size_t ink(int64_t from, int64_t to) {
        const Rect r = view().rect;
        const uint32_t bg = view().palette.bg & 0xFFFFFF;
        size_t n = 0;
        for (int64_t y = r.y + from; y < r.y + to; ++y)
            for (int64_t x = r.x; x < int64_t{r.x} + r.w; ++x)
                if ((h.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF) != bg)
                    ++n;
        return n;
    }

    void wheel(double notches) {
        const Rect r = view().rect;
        app().input.mouse_x = r.x + r.w / 2.0;
        app().input.mouse_y = r.y + r.h / 2.0;
        h.event(wev::MouseWheel{false, 0, -notches});
        frame();
    }

    void expect_stacked() {
        const auto& lines = view().lines;
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_FLOAT_EQ(lines[i].y, lines[i - 1].y + lines[i - 1].advance) << i;
    }
};

TEST_F(TypewriterTest, LinesAboveTheCaretFillTheTopHalf) {
    keys("F11 ctrl+End");
    type("first");
    keys("Enter");
    type("second");
    keys("Enter Escape");
    ASSERT_FALSE(window().fullscreen);
    type("x");
    frame();

    ASSERT_EQ(doc().buffer.text.line_to_char(kNoteLines + 2) + 1, doc().buffer.cursor);
    const float half = view().rect.h / 2.0f;
    EXPECT_NEAR(caret_top(), half, 0.01f);
    ASSERT_FALSE(view().lines.empty());
    EXPECT_LE(view().lines.front().y, 0.0f) << "laid out up to the top of the pane";
    expect_stacked();
    // The note's last lines lie above the typed ones, in their places.
    ASSERT_TRUE(line_y(kNoteLines - 1));
    EXPECT_NEAR(*line_y(kNoteLines - 1), half - 3 * lh(), 0.01f);
    ASSERT_TRUE(line_y(kNoteLines - 5));
    EXPECT_NEAR(*line_y(kNoteLines - 5), half - 7 * lh(), 0.01f);
    // And they are painted: the top half is not blank.
    EXPECT_GT(ink(0, static_cast<int64_t>(half - lh())), 200u);
    EXPECT_GT(ink(0, static_cast<int64_t>(lh())), 20u) << "the first row of the pane";

    // A wheel turn up moves the text down; down again, it comes back. The
    // note's end stays where the caret put it: nothing below to scroll to.
    const float before = *line_y(kNoteLines - 5);
    wheel(-1);
    ASSERT_TRUE(line_y(kNoteLines - 5));
    EXPECT_NEAR(*line_y(kNoteLines - 5), before + 3 * lh(), 0.01f);
    EXPECT_LE(view().lines.front().y, 0.0f);
    expect_stacked();
    for (int turn = 0; turn < 2; ++turn) {
        wheel(1);
        ASSERT_TRUE(line_y(kNoteLines - 5));
        EXPECT_NEAR(*line_y(kNoteLines - 5), before, 0.01f) << turn;
    }
}

TEST_F(TypewriterTest, AWheelTurnMovesTheTextAndTypingCentresTheCaretAgain) {
    doc().buffer.cursor = doc().buffer.anchor = doc().buffer.text.line_to_char(60);
    type("x");
    frame();
    const uint64_t probe = 56;
    const std::optional<float> before = line_y(probe);
    ASSERT_TRUE(before);

    wheel(1);  // three rows down
    ASSERT_TRUE(line_y(probe));
    EXPECT_NEAR(*line_y(probe), *before - 3 * lh(), 0.01f);
    EXPECT_LE(view().lines.front().y, 0.0f);
    expect_stacked();

    wheel(-1);  // back up the rows it went down: the caret in the middle again
    ASSERT_TRUE(line_y(probe));
    EXPECT_NEAR(*line_y(probe), *before, 0.01f);
    EXPECT_NEAR(caret_top(), view().rect.h / 2.0f, 0.01f);

    wheel(-1);  // and further up, above where the caret put the text
    ASSERT_TRUE(line_y(probe));
    EXPECT_NEAR(*line_y(probe), *before + 3 * lh(), 0.01f);
    EXPECT_LE(view().lines.front().y, 0.0f);
    expect_stacked();

    wheel(4);
    type("y");
    frame();
    EXPECT_NEAR(caret_top(), view().rect.h / 2.0f, 0.01f) << "typing follows the caret again";
    ASSERT_TRUE(line_y(probe));
    EXPECT_NEAR(*line_y(probe), *before, 0.01f);
}

TEST_F(TypewriterTest, OnlyTheNoteStartLeavesTheTopEmpty) {
    keys("ctrl+End ctrl+Home");
    frame();
    const float half = view().rect.h / 2.0f;
    EXPECT_NEAR(caret_top(), half, 0.01f);
    ASSERT_FALSE(view().lines.empty());
    EXPECT_EQ(view().lines.front().first_char, 0u);
    EXPECT_NEAR(view().lines.front().y, half, 0.01f);
    EXPECT_EQ(ink(0, static_cast<int64_t>(half) - 2), 0u);
    EXPECT_GT(ink(static_cast<int64_t>(half), static_cast<int64_t>(half + 3 * lh())), 200u);

    wheel(-1);  // nothing above the note's start to scroll to
    EXPECT_EQ(view().lines.front().first_char, 0u);
    EXPECT_NEAR(view().lines.front().y, half, 0.01f);

    // Three lines down the caret is in the middle with the first lines above.
    keys("ArrowDown ArrowDown ArrowDown");
    frame();
    EXPECT_NEAR(caret_top(), half, 0.01f);
    ASSERT_TRUE(line_y(0));
    EXPECT_NEAR(*line_y(0), half - 3 * lh(), 0.01f);
}

}  // namespace
}  // namespace tsry::input_test
