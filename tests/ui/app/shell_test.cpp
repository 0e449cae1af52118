// label: app
// The shell on the headless window layer: start-up, the first frame, the
// window rules and the title.
#include "ui/app/shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/storage/folder_storage.h"
#include "platform/window/headless.h"
#include "support/shell_harness.h"
#include "ui/app/window_creation.h"
#include "ui/documents/documents.h"
#include "ui/input/pointer_shape.h"
#include "ui/paint/frame.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

// A ShellHarness whose configuration can be pointed at a folder of the test's own, so a
// session.toml written there is what the shell reads.
struct Harness : ShellHarness {
    explicit Harness(std::vector<std::string> args = {"tessary"}) : ShellHarness(std::move(args)) {}
    // Sets the folder name and a FolderStorage over that folder together, so both the name and
    // what is read refer to the same place; the geometry test calls it before resumed, which is
    // when the window is made from the stored session.
    void use_config_folder(const std::string& folder) {
        app.config.folder = folder;
        app.config.storage = std::make_shared<FolderStorage>(folder);
    }
};

// A fresh app holds one document, id 1, shown in pane 2; with ids 1 and 2 in use, next_id is 3.
TEST(NewApp, InitialState) {
    Harness h;
    ASSERT_EQ(h.app.tabs.documents.size(), 1u);
    EXPECT_TRUE(h.app.tabs.documents.count(DocumentId{1}));
    EXPECT_EQ(h.app.tabs.active_pane, PaneId{2});
    EXPECT_EQ(h.app.tabs.next_id, 3u);
    EXPECT_EQ(active_document_id(h.app.tabs), DocumentId{1});
    EXPECT_EQ(window_title(h.app.tabs), "Untitled.md \u2014 Tessary");
    EXPECT_FALSE(h.app.measure_startup);
    EXPECT_EQ(h.app.panels.tree_width, 218.0f);
    EXPECT_EQ(h.app.panels.outline_width, 200.0f);
}

TEST(Shell, FirstFrameFillsTheDarkBackgroundAndTitlesTheWindow) {
    Harness h;
    // Without events the run would not return; the short idle timeout lets it end after the first
    // frame.
    h.loop.idle_timeout = std::chrono::milliseconds(50);
    h.run();
    ASSERT_TRUE(h.loop.window);
    EXPECT_EQ(h.loop.window->attributes.title, "Tessary");
    EXPECT_EQ(h.loop.window->attributes.width, 1280u);
    EXPECT_EQ(h.loop.window->attributes.height, 800u);
    EXPECT_EQ(h.loop.window->attributes.min_width, 440u);
    EXPECT_TRUE(h.loop.window->ime_allowed);
    ASSERT_FALSE(h.loop.window->titles.empty());
    EXPECT_EQ(h.loop.window->titles.back(), "Untitled.md \u2014 Tessary");
    ASSERT_NE(h.loop.presenter, nullptr);
    ASSERT_EQ(h.loop.presenter->presented.size(), 1u);
    // One presented frame of exactly 1280 × 800 pixels, the window's own size.
    EXPECT_EQ(h.loop.presenter->pixels.size(), 1280u * 800u);
    // The menu and status bars in the dark panel colour, the text area in
    // the dark background.
    EXPECT_EQ(h.loop.presenter->pixels[0], 0x29241Fu);
    // The first and last pixels are the top-left and bottom-right corners, which lie in the menu
    // and status bars; (640, 600) lies in the text area.
    EXPECT_EQ(h.loop.presenter->pixels.back(), 0x29241Fu);
    EXPECT_EQ(h.pixel(640, 600), 0x211E1Bu);
    EXPECT_TRUE(h.app.first_frame_done);
}

// Written before the harness reads it; mkdtemp fills in the XXXXXX, so each run gets its own
// folder.
TEST(Shell, WindowUsesTheStoredGeometryOfSessionToml) {
    char dir[] = "/tmp/tessary-shell-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::ofstream(std::string(dir) + "/session.toml")
        << "[window]\nx = 100\ny = 50\nwidth = 900\nheight = 700\nmaximized = true\n";
    Harness h;
    h.use_config_folder(dir);
    resumed(h.app, h.loop);
    ASSERT_TRUE(h.app.screen.stored_window.has_value());
    const WindowAttributes& a = h.loop.window->attributes;
    EXPECT_EQ(a.width, 900u);
    EXPECT_EQ(a.height, 700u);
    // The stored 900 × 700 is taken as physical pixels, and the maximised flag is kept.
    EXPECT_TRUE(a.size_is_physical);
    EXPECT_TRUE(a.maximized);
    ASSERT_TRUE(a.position.has_value());
    EXPECT_EQ(a.position->x, 100);

    // A broken file gives the default size and no message.
    std::ofstream(std::string(dir) + "/session.toml") << "[window\n";
    // A second harness, because the geometry is read when resumed makes the window; the unclosed
    // section header makes the whole file unreadable.
    Harness broken;
    broken.use_config_folder(dir);
    resumed(broken.app, broken.loop);
    EXPECT_FALSE(broken.app.screen.stored_window.has_value());
    EXPECT_EQ(broken.loop.window->attributes.width, 1280u);
    // An empty status shows the broken file was passed over without a message.
    EXPECT_EQ(broken.app.status, "");
    std::filesystem::remove_all(dir);
}

// The run exits by itself after one frame; rfind with position 0 is a prefix test, so the timing
// line must begin the output.
TEST(Shell, MeasuredStartupPaintsOneFrameAndExits) {
    Harness h({"tessary", "--measure-startup"});
    ::testing::internal::CaptureStdout();
    h.run();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(h.loop.exited());
    EXPECT_EQ(h.loop.presenter->presented.size(), 1u);
    EXPECT_EQ(out.rfind("first_frame_ms=", 0), 0u) << out;
}

TEST(Shell, MinimisedWindowWaitsForAVisibleFrame) {
    Harness h({"tessary", "--measure-startup"});
    h.loop.idle_timeout = std::chrono::milliseconds(50);
    // Create the window, then shrink it to nothing before the first redraw.
    resumed(h.app, h.loop);
    // A zero-sized window gets no visible frame, so this redraw must not count as the first one,
    // and the measuring run must not exit on it.
    h.loop.window->size = {0, 0};
    redraw(h.app, h.loop);
    EXPECT_FALSE(h.app.first_frame_done);
    EXPECT_FALSE(h.loop.exited());
}

// Each failure stops start-up with fatal_error and puts its own message at the start of standard
// error: window creation for the first harness, the presenter for the second.
TEST(Shell, WindowCreationFailureIsFatal) {
    Harness h;
    h.loop.fail_window = true;
    ::testing::internal::CaptureStderr();
    h.run();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(h.app.fatal_error);
    EXPECT_EQ(err.rfind("Cannot create editor window", 0), 0u) << err;

    Harness p;
    p.loop.fail_presenter = true;
    ::testing::internal::CaptureStderr();
    p.run();
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(p.app.fatal_error);
    EXPECT_EQ(err.rfind("Cannot create render surface", 0), 0u) << err;
}

// A presenter that fails after start-up only reports on the status line; the app goes on.
TEST(Shell, PresenterFailureGoesToTheStatusLine) {
    Harness h;
    resumed(h.app, h.loop);
    h.loop.presenter->fail = true;
    redraw(h.app, h.loop);
    EXPECT_EQ(h.app.status, "Render failed: presenter unavailable");
}

TEST(Shell, StatusMessagesArriveThroughTheProxy) {
    Harness h;
    h.loop.idle_timeout = std::chrono::milliseconds(50);
    // Both messages are posted before the loop runs; they are handled in order, so the later one
    // is what the status line keeps.
    h.app.services.proxy.post(msg::Status{"first"});
    h.app.services.proxy.post(msg::Status{"second"});
    h.run();
    EXPECT_EQ(h.app.status, "second");
}

// 212406 µs gives 212.406 ms and 18,021,400 ns gives 18.021 ms; zero still prints three decimals.
TEST(Timing, LineHasThreeDecimals) {
    using namespace std::chrono;
    EXPECT_EQ(startup_timing_line(microseconds(212406), nanoseconds(18'021'400)),
              "first_frame_ms=212.406,processing_ms=18.021\n");
    EXPECT_EQ(startup_timing_line(seconds(2), nanoseconds(0)),
              "first_frame_ms=2000.000,processing_ms=0.000\n");
}

// A stored size needs at least 300 × 200 (299 and 199 fail) and must fit inside the box around all
// monitors.
TEST(Geometry, StoredSizeRules) {
    std::vector<MonitorRect> monitors{{0, 0, 1920, 1080}};
    auto ws = [](int32_t x, int32_t y, uint32_t w, uint32_t h) {
        return std::optional<WindowState>(WindowState{x, y, w, h, true});
    };
    EXPECT_EQ(usable_stored_window(ws(10, 10, 299, 800), monitors), std::nullopt);
    EXPECT_EQ(usable_stored_window(ws(10, 10, 800, 199), monitors), std::nullopt);
    EXPECT_TRUE(usable_stored_window(ws(10, 10, 300, 200), monitors));
    // Larger than any monitor: a hostile file must not make a giant canvas.
    EXPECT_EQ(usable_stored_window(ws(0, 0, 100000, 100000), monitors), std::nullopt);
    EXPECT_EQ(usable_stored_window(std::nullopt, monitors), std::nullopt);

    // Wider than either monitor but inside the desktop they make together:
    // a window stretched over two screens keeps its geometry.
    std::vector<MonitorRect> two{{0, 0, 1920, 1080}, {1920, 0, 3840, 1200}};
    // The two monitors together span x 0 to 3840 and y 0 to 1200, so 3840 × 1200 fits and one
    // pixel more in either direction does not.
    EXPECT_EQ(usable_stored_window(ws(0, 0, 3000, 1000), two), ws(0, 0, 3000, 1000));
    EXPECT_EQ(usable_stored_window(ws(0, 0, 3840, 1200), two), ws(0, 0, 3840, 1200));
    EXPECT_EQ(usable_stored_window(ws(0, 0, 3841, 1000), two), std::nullopt);
    EXPECT_EQ(usable_stored_window(ws(0, 0, 1000, 1201), two), std::nullopt);
    // Monitors above and left of the primary one count too.
    std::vector<MonitorRect> stacked{{0, -1080, 1920, 0}, {-1280, 0, 0, 1024}, {0, 0, 1920, 1080}};
    // The box runs from x −1280 to 1920 and from y −1080 to 1080: 3200 × 2160.
    EXPECT_TRUE(usable_stored_window(ws(0, 0, 3200, 2160), stacked));
    EXPECT_EQ(usable_stored_window(ws(0, 0, 3201, 2160), stacked), std::nullopt);
    // Without a monitor list, a generous fixed bound.
    EXPECT_TRUE(usable_stored_window(ws(0, 0, 16384, 16384), {}));
    EXPECT_EQ(usable_stored_window(ws(0, 0, 16385, 300), {}), std::nullopt);
}

TEST(Geometry, PositionNeedsAMonitorThatHoldsIt) {
    std::vector<MonitorRect> m{{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    // The cases show the margins: x + 80 must lie right of a monitor's left edge, y at or below
    // its top and y + 40 above its bottom.
    EXPECT_TRUE(monitor_holds(m, 100, 100));
    EXPECT_TRUE(monitor_holds(m, -79, 0));      // x + 80 = 1 > left
    EXPECT_FALSE(monitor_holds(m, -80, 0));     // x + 80 = left
    EXPECT_FALSE(monitor_holds(m, 100, -1));    // above the top
    EXPECT_FALSE(monitor_holds(m, 100, 1040));  // y + 40 reaches the bottom
    EXPECT_TRUE(monitor_holds(m, 100, 1039));
    EXPECT_TRUE(monitor_holds(m, 3000, 10));               // on the second monitor
    EXPECT_FALSE(monitor_holds(m, INT32_MAX, INT32_MAX));  // no overflow
    EXPECT_FALSE(monitor_holds(m, -5000, 10));

    // The size and maximised flag still apply when the position does not.
    WindowAttributes a = window_attributes(WindowState{-5000, 10, 900, 700, true}, m);
    // Only the position is dropped; the size and the maximised flag are still used.
    EXPECT_FALSE(a.position.has_value());
    EXPECT_EQ(a.width, 900u);
    EXPECT_TRUE(a.size_is_physical);
    EXPECT_TRUE(a.maximized);
    WindowAttributes b = window_attributes(WindowState{100, 50, 900, 700, false}, m);
    ASSERT_TRUE(b.position.has_value());
    EXPECT_EQ(b.position->x, 100);
}

}  // namespace
}  // namespace tsry

namespace tsry {
namespace {

TEST(CursorIcon, FollowsTheHoveredRegion) {
    ShellHarness h;
    App& app = h.app;
    HeadlessEventLoop& loop = h.loop;
    // With no storage, resumed finds no stored session, so the window gets the default geometry.
    app.config.storage.reset();
    resumed(app, loop);
    // A single splitter, so index 0 names it and index 7 is stale; a stale index falls back to the
    // column-resize shape.
    app.frame.splitters = {SplitterHandle{{}, Rect{0, 0, 10, 10}, Rect{}, true}};
    struct Case {
        HitAction action;
        CursorIcon want;
    };
    const Case cases[] = {
        {hit::ResizeTree{}, CursorIcon::ColResize}, {hit::Splitter{0}, CursorIcon::RowResize},
        {hit::Splitter{7}, CursorIcon::ColResize},  // stale index
        {chrome::TextField{}, CursorIcon::Text},    {chrome::Dismiss{}, CursorIcon::Default},
        {chrome::MatchCase{}, CursorIcon::Pointer}, {hit::SelectTab{}, CursorIcon::Pointer},
    };
    for (const Case& c : cases) EXPECT_EQ(cursor_for_action(c.action, app.frame.splitters), c.want);

    // Two regions that both want the pointing hand set the shape once.
    app.frame.hit_regions = {HitRegion{Rect{0, 0, 10, 10}, hit::SelectTab{}},
                             HitRegion{Rect{10, 0, 10, 10}, hit::CloseTab{}}};
    // Hovering a second region that wants the same shape sends nothing new, so the window records
    // one shape only.
    app.frame.hovered_region = 0;
    update_cursor_icon(app.screen, app.frame, false);
    app.frame.hovered_region = 1;
    update_cursor_icon(app.screen, app.frame, false);
    EXPECT_EQ(loop.window->cursor_icons, std::vector<CursorIcon>{CursorIcon::Pointer});
    // An index left over from an earlier frame counts as no region.
    app.frame.hovered_region = 5;
    update_cursor_icon(app.screen, app.frame, true);
    EXPECT_EQ(loop.window->cursor_icons.back(), CursorIcon::Text);
}

}  // namespace
}  // namespace tsry

namespace tsry {
namespace {

// The worker started by new_app answers through the proxy; the shell keeps
// an analysis only while revision and load generation still match.
TEST(MarkdownWorker, AnalysisReachesTheDocumentWhileCurrent) {
    ShellHarness h;
    App& app = h.app;
    Document& doc = app.tabs.documents.at(DocumentId{1});
    buffer_replace(doc.buffer, 0, 0, Rope::from_text("# Title\n\ntext\n"));
    // Both requests go to the same document; the second carries a revision one lower, so its
    // answer must be dropped.
    app.services.markdown_requests.send(
        AnalysisRequest{0, 0, DocumentId{1}, 0, doc.buffer.revision, doc.buffer.text});
    // An answer for an older revision must be dropped.
    app.services.markdown_requests.send(
        AnalysisRequest{0, 0, DocumentId{1}, 0, doc.buffer.revision - 1, doc.buffer.text});

    // Runs the loop until two messages have been handled, then exits; the other callbacks do
    // nothing.
    class Until final : public LoopHandler {
      public:
        Until(App& a, Receiver<AppMessage>& q) : app(a), queue(q) {}
        void new_events(LoopControl&, StartCause) override {}
        void resumed(LoopControl&) override {}
        void window_event(LoopControl&, const WindowEvent&) override {}
        void user_wake(LoopControl& loop) override {
            for (AppMessage& m : queue.take_all()) {
                user_event(app, loop, std::move(m));
                // The stale answer counts too: the loop ends only after both answers have been
                // passed to user_event, so a dropped analysis cannot be mistaken for one that has
                // not arrived.
                if (++seen == 2) loop.exit();
            }
        }
        void about_to_wait(LoopControl& loop) override { loop.set_control_flow({}); }
        App& app;
        Receiver<AppMessage>& queue;
        int seen = 0;
    } handler(app, h.messages);
    h.loop.run(handler);
    ASSERT_EQ(handler.seen, 2);
    // "# Title\n\ntext\n" gives four lines: the title, the empty line, "text" and the empty line
    // after the final newline; the one heading is the title.
    EXPECT_EQ(doc.markdown.lines.size(), 4u);
    EXPECT_EQ(doc.markdown.headings.size(), 1u);
}

}  // namespace
}  // namespace tsry
