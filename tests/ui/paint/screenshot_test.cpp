// label: window
// links: tsry_journey
// The frame in a real window on an X server of the test's own: a note with
// every kind of styled line, painted in the dark and the light theme at
// scale 1 and 2, each captured from the X server as a PNG for people to look
// at (build/tests/frame-*.png), and a few exact pixels read back from the
// window itself.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/journey.h"
#include "support/shell_harness.h"
#include "ui/paint/frame.h"

namespace tsry {
namespace {

constexpr const char* kNote =
    "# Heading one\n"
    "## Heading two\n"
    "### Heading three\n"
    "#### Heading four\n"
    "##### Heading five\n"
    "###### Heading six\n"
    "A paragraph with **bold**, *italic*, ~~struck~~, `inline code` and a "
    "[link](https://example.com) that runs long enough to wrap onto a second visual line "
    "inside the text column.\n"
    "\n"
    "- a bullet item\n"
    "- [ ] an open task\n"
    "- [x] a finished task\n"
    "1. a numbered item\n"
    "> a quoted line\n"
    "\n"
    "```\n"
    "fn main() { code(); }\n"
    "```\n"
    "\n"
    "| Name | Value |\n"
    "| --- | --- |\n"
    "| alpha | 1 |\n"
    "| beta | 22 |\n"
    "\n"
    "---\n"
    "Plain text after the rule.\n";

// Runs a command and returns its standard output (argv, no shell).
std::string capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Lets SDL and the X server deliver what is pending.
void pump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The colour of one pixel of a PNG, as 0xRRGGBB.
uint32_t png_pixel(const std::string& png, int x, int y) {
    std::string hex = capture("convert '" + png + "' -format '%[hex:p{" + std::to_string(x) + "," +
                              std::to_string(y) + "}]' info: 2>/dev/null");
    return hex.size() >= 6 ? static_cast<uint32_t>(std::stoul(hex.substr(0, 6), nullptr, 16)) : 0;
}

// The note from its quoted line on in the left pane; a second note beside
// it, changed on disk, with the find-and-replace bar open on a match.
void show_lower_part(App& app) {
    Document& d = app.tabs.documents.at(DocumentId{1});
    d.view.layout_start = d.buffer.text.line_to_char(14);
    if (app.tabs.documents.count(DocumentId{3}) == 0) {
        Document other = init_document(DocumentId{3});
        other.path = "ideas.md";
        other.buffer = new_buffer(Rope::from_text("Find the word here, and the word there.\n"));
        update_line_index(other.markdown, other.buffer.text, 0, other.buffer.text.len_lines());
        other.disk_version = Rope::from_text("older text");
        app.tabs.documents.emplace(DocumentId{3}, std::move(other));
        app.tabs.split_tree =
            SplitTree{SplitPair(SplitTree{SplitPane{{DocumentId{1}}, PaneId{2}, 0}},
                                SplitTree{SplitPane{{DocumentId{3}}, PaneId{4}, 0}}, 0.5f, false)};
        app.tabs.next_id = 5;
    }
    app.tabs.active_pane = PaneId{4};
    Overlay ov = fresh_overlay(ov::FindReplace{}, "word");
    ov.replacement = "term";
    ov.items.push_back(OverlayEntry{"", "", act::SearchHit{"", "", 9, 13, 0}});
    ov.items.push_back(OverlayEntry{"", "", act::SearchHit{"", "", 28, 32, 0}});
    app.modal.overlay = std::move(ov);
}

TEST(FrameScreenshot, StyledNoteInBothThemesAndScales) {
    journey::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    auto loop = create_event_loop();
    ASSERT_TRUE(loop) << loop.error().message;
    auto [sender, messages] = make_channel<AppMessage>();
    TestServices services;  // background tasks are held, never run
    App app = new_app(AppProxy(std::move(sender), (*loop)->waker()), (*loop)->time().now(),
                      {"tessary"}, services.make((*loop)->time()));
    resumed(app, **loop);
    ASSERT_TRUE(app.screen.window && app.screen.surface);

    Document& d = app.tabs.documents.at(DocumentId{1});
    d.buffer = new_buffer(Rope::from_text(kNote));
    update_line_index(d.markdown, d.buffer.text, 0, d.buffer.text.len_lines());
    d.buffer.cursor = d.buffer.text.len_chars() - 10;
    d.buffer.anchor = d.buffer.cursor - 5;  // a short selection in the last line

    pump();
    const std::string id = capture("timeout 10 xdotool search --sync --onlyvisible --pid " +
                                   std::to_string(getpid()) + " | head -1");
    ASSERT_FALSE(id.empty()) << "window not found";

    struct Shot {
        const char* theme;
        float scale;
        const char* name;
        bool lower = false;  // the lower part of the note, in two panes with the find bar
    };
    const Shot shots[] = {{"dark", 1, "dark"},
                          {"light", 1, "light"},
                          {"dark", 2, "dark-scale2"},
                          {"light", 2, "light-scale2"},
                          {"dark", 1, "dark-lower", true},
                          {"light", 1, "light-lower", true}};
    for (const Shot& s : shots) {
        app.config.settings.theme = s.theme;
        app.screen.scale_override = s.scale;
        clear_layout_cache(d.view);
        if (s.lower) show_lower_part(app);
        redraw(app, **loop);
        pump(5);
        const std::string png = std::string(TSRY_BINARY_DIR) + "/tests/frame-" + s.name + ".png";
        std::remove(png.c_str());
        capture("import -window " + id.substr(0, id.find('\n')) + " '" + png + "'");
        FILE* f = std::fopen(png.c_str(), "rb");
        ASSERT_NE(f, nullptr) << png;
        std::fclose(f);
        // What the X server shows is what was painted, straight into the
        // window's own buffer.
        const Framebuffer& fb = app.screen.canvas;
        EXPECT_NE(fb.in_place, nullptr);
        EXPECT_TRUE(fb.pixels.empty());
        for (auto [x, y] : {std::pair{600, 786}, std::pair{300, 400}, std::pair{5, 5}})
            EXPECT_EQ(png_pixel(png, x, y), pixel_data(fb)[size_t(y) * fb.width + x])
                << s.name << " at " << x << "," << y;
        if (s.scale == 1 && std::string(s.theme) == "dark" && !s.lower) {
            // The status bar band and the active tab's accent line.
            EXPECT_EQ(png_pixel(png, 600, 800 - 28), 0x3C342Cu);
            EXPECT_EQ(png_pixel(png, 600, 800 - 14), 0x29241Fu);
            const Rect pane = app.frame.pane_rects.at(0).rect;
            EXPECT_EQ(png_pixel(png, pane.x + 4, pane.y), 0xD9AA72u);
            EXPECT_EQ(png_pixel(png, pane.x + 4, pane.y + 1), 0xD9AA72u);
        }
    }
}

}  // namespace
}  // namespace tsry
