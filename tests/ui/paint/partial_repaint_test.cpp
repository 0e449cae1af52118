// label: frame
// A redraw the App asks for paints only the rows that changed since the last
// frame. After each step a user could take (a key, a key that adds or joins
// lines, a scroll, an overlay opening and closing, a selection, a theme
// change, the pointer moving) the canvas must be what a whole repaint of the
// same state paints, and a key must present far less than the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame_fixture.h"
#include "support/damage_edges.h"
#include "ui/commands/commands.h"
#include "ui/state/window_services.h"

namespace tsry::frame_test {
namespace {

class PartialRepaintTest : public FrameTest {
  protected:
    void press(const std::string& name) {
        h.event(wev::KeyboardInput{KeyEvent{NamedKey{name}, true, false, {}, name}});
    }
    void type(const std::string& s) {
        h.event(wev::KeyboardInput{KeyEvent{CharacterKey{s}, true, false, s, ""}});
    }
    // A frame as a requested redraw paints it.
    void asked_frame() {
        request_redraw(app().screen);
        frame();
    }
    std::vector<uint32_t> canvas() const { return h.app.screen.canvas.pixels; }
    uint64_t presented_px() const {
        uint64_t n = 0;
        for (const PresentRect& r : h.loop.presenter->presented.back())
            n += uint64_t{r.width} * r.height;
        return n;
    }
};

TEST_F(PartialRepaintTest, EveryStepLeavesWhatAWholeRepaintPaints) {
    std::string text = "# Notes\n\nA first line of *text* with `code`.\n\n## Second\n\n";
    for (int i = 0; i < 80; ++i) text += "- item " + std::to_string(i) + " of the list\n";
    set_text(doc(), text);
    frame();
    struct Step {
        std::string what;
        std::function<void()> act;
        bool small;  // presents under a tenth of the window
    };
    const Step steps[] = {
        {"a character typed", [&] { type("x"); }, true},
        {"another on the same line", [&] { type("y"); }, true},
        {"Enter splits the line", [&] { press("Enter"); }, false},
        {"Backspace joins it again", [&] { press("Backspace"); }, false},
        {"the caret moves down", [&] { press("ArrowDown"); }, true},
        {"a character typed at the end, below the view, scrolls to it",
         [&] {
             Document& d = doc();
             d.buffer.cursor = d.buffer.anchor = d.buffer.text.len_chars();
             type("e");
         },
         false},
        {"typewriter scrolling centres the line typed in",
         [&] {
             app().config.settings.typewriter = true;
             type("t");
         },
         false},
        {"and keeps it there at the next key", [&] { type("u"); }, false},
        {"typewriter scrolling off, a key",
         [&] {
             app().config.settings.typewriter = false;
             type("v");
         },
         false},
        {"a scroll",
         [&] {
             h.event(wev::MouseWheel{false, 0, -3});
         },
         false},
        {"the find bar opens", [&] { run_command(app(), CommandKind::Find, 0); }, false},
        {"the find bar closes", [&] { press("Escape"); }, false},
        {"the palette opens", [&] { run_command(app(), CommandKind::Palette, 0); }, false},
        {"the palette closes", [&] { press("Escape"); }, false},
        {"the pointer moves over the tab strip",
         [&] {
             h.event(wev::CursorMoved{60, 50});
         },
         false},
        {"the light theme", [&] { app().config.settings.theme = "light"; }, false},
        {"a character typed in the light theme", [&] { type("z"); }, true},
        {"everything selected", [&] { run_command(app(), CommandKind::SelectAll, 0); }, false},
        {"the selection replaced by a key", [&] { type("w"); }, false},
    };
    const uint64_t window_px = uint64_t{h.app.screen.canvas.width} * h.app.screen.canvas.height;
    for (const Step& s : steps) {
        s.act();
        asked_frame();
        const std::vector<uint32_t> partial = canvas();
        if (s.small) {
            EXPECT_LT(presented_px(), window_px / 10) << s.what;
        }
        invalidate_recorded_frame(h.app.screen.canvas);
        frame();
        EXPECT_EQ(presented_px(), window_px) << s.what;
        EXPECT_TRUE(partial == canvas()) << s.what << ": stale pixels after a partial repaint";
    }
}

// A key changes its line and the status bar; everything else the frame
// draws again (the next line's first glyph follows the moved caret in the
// drawing order) comes out as it was and goes nowhere. Each presented
// rectangle is the box of pixels that changed: none outside it, some on
// each of its edges.
TEST_F(PartialRepaintTest, AKeyPresentsOnlyThePixelsItChanged) {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "Line " + std::to_string(i) + " of a small note, with **some** words.\n\n";
    set_text(doc(), text);
    frame();
    asked_frame();
    const uint32_t w = h.app.screen.canvas.width, ht = h.app.screen.canvas.height;
    const std::pair<std::string, std::function<void()>> keys[] = {
        {"a typed", [&] { type("a"); }},
        {"Backspace", [&] { press("Backspace"); }},
        {"a typed again", [&] { type("a"); }},
        {"the caret moves right", [&] { press("ArrowRight"); }},
    };
    for (const auto& [what, act] : keys) {
        const std::vector<uint32_t> before = canvas();
        act();
        asked_frame();
        const std::vector<uint32_t> after = canvas();
        auto changed = [&](uint32_t x, uint32_t y) {
            return before[x + size_t{y} * w] != after[x + size_t{y} * w];
        };
        const std::vector<PresentRect>& rects = h.loop.presenter->presented.back();
        EXPECT_FALSE(rects.empty()) << what;
        for (const PresentRect& r : rects) {
            ASSERT_TRUE(r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 &&
                        uint64_t(r.x) + r.width <= w && uint64_t(r.y) + r.height <= ht)
                << what;
            EXPECT_TRUE(every_edge_changed(changed, static_cast<uint32_t>(r.x),
                                           static_cast<uint32_t>(r.y), r.width, r.height))
                << what << ": presented " << r.x << "," << r.y << " " << r.width << "x" << r.height
                << " has an edge where nothing changed";
        }
        uint64_t outside = 0;
        for (uint32_t y = 0; y < ht; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                if (!changed(x, y)) continue;
                bool in = false;
                for (const PresentRect& r : rects)
                    in = in || (int64_t{x} >= r.x && int64_t{x} < int64_t{r.x} + r.width &&
                                int64_t{y} >= r.y && int64_t{y} < int64_t{r.y} + r.height);
                outside += in ? 0 : 1;
            }
        EXPECT_EQ(outside, 0u) << what << ": changed pixels the window was not sent";
    }
}

TEST_F(PartialRepaintTest, AnUnaskedRedrawPresentsTheWholeWindow) {
    set_text(doc(), "Some text\n");
    asked_frame();
    asked_frame();
    EXPECT_EQ(presented_px(), 0u) << "nothing changed";
    // The window's own redraw (it was exposed) repaints everything.
    frame();
    EXPECT_EQ(presented_px(), uint64_t{h.app.screen.canvas.width} * h.app.screen.canvas.height);
}

TEST_F(PartialRepaintTest, AnExposedWindowIsPaintedWholeEvenWhenARedrawWasAskedToo) {
    set_text(doc(), "Some text\n");
    asked_frame();
    const uint64_t window_px = uint64_t{h.app.screen.canvas.width} * h.app.screen.canvas.height;
    // In one turn of the loop: a key asks for a redraw, and the window is
    // exposed; the two arrive merged as one redraw.
    type("x");
    h.event(wev::RedrawRequested{true});
    EXPECT_EQ(presented_px(), window_px);
    // A redraw only asked for stays partial.
    type("y");
    h.event(wev::RedrawRequested{});
    EXPECT_LT(presented_px(), window_px);
}

}  // namespace
}  // namespace tsry::frame_test
