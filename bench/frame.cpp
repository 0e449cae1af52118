// links: tsry_shell
// The cost of one frame on the headless window: a 1280 x 800 window (and
// 2560 x 1600 at scale 2) showing the side panels, two panes of mixed
// Markdown and the status bar, with warm caches; beside it a memset of the
// same canvas, the floor of any frame that touches every pixel. Then one
// character typed into the middle of a 100 MB note followed by its frame
// and the pixels it sends to the window, the first frame of a freshly built
// App with its fonts loaded, and the start-up to the first frame shown.
#include "ui/paint/frame.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bench_text.h"
#include "core/storage/folder_storage.h"
#include "platform/window/headless.h"
#include "render/fonts/ui_fonts.h"
#include "ui/app/new_app.h"
#include "ui/app/window_creation.h"
#include "ui/input/window_events.h"
#include "ui/state/app.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

// An App on the headless window whose background tasks are held, never run.
struct FrameApp {
    HeadlessEventLoop loop;
    std::shared_ptr<std::deque<Task>> held = std::make_shared<std::deque<Task>>();
    App app;

    explicit FrameApp(std::function<FontSystem()> fonts)
        : app(new_app(AppProxy(), loop.clock().now(), {"tessary"}, services(std::move(fonts)))) {
        resumed(app, loop);
        // Pointer away from every control: no hover changes between frames.
        app.input.mouse_x = -100;
        app.input.mouse_y = -100;
    }

    AppServices services(std::function<FontSystem()> fonts) {
        AppServices s;
        s.clock = &loop.clock();
        s.spawn = [held = held](Task t) { held->push_back(std::move(t)); };
        s.open_storage = [](const std::string& root) -> std::shared_ptr<const StorageBackend> {
            return std::make_shared<FolderStorage>(root);
        };
        s.load_fonts = std::move(fonts);
        s.config_folder = "/nonexistent-tessary-bench";
        return s;
    }

    void resize(uint32_t w, uint32_t h, float scale) {
        loop.window->size = {w, h};
        app.screen.scale_override = scale;
    }
    void frame() { redraw(app, loop); }
};

void set_text(Document& d, std::string text) {
    d.buffer = new_buffer(Rope::from_text(text));
    d.markdown = MarkdownIndex{};
    update_line_index(d.markdown, d.buffer.text, 0, d.buffer.text.len_lines());
}

// Two panes side by side, each showing 200 KB of mixed Markdown from a line
// in its middle, with the caret on a visible line, and a workspace tree.
void two_panes(App& app) {
    app.tabs.documents.emplace(DocumentId{3}, init_document(DocumentId{3}));
    set_text(app.tabs.documents.at(DocumentId{1}), bench::generate_markdown(200u << 10, 1));
    set_text(app.tabs.documents.at(DocumentId{3}), bench::generate_markdown(200u << 10, 2));
    for (DocumentId id : {DocumentId{1}, DocumentId{3}}) {
        Document& d = app.tabs.documents.at(id);
        const uint64_t line = d.buffer.text.len_lines() / 2;
        d.view.layout_start = d.buffer.text.line_to_char(line);
        d.buffer.cursor = d.buffer.anchor = d.buffer.text.line_to_char(line + 5) + 3;
    }
    app.tabs.split_tree =
        SplitTree{SplitPair(SplitTree{SplitPane{{DocumentId{1}}, PaneId{2}, 0}},
                            SplitTree{SplitPane{{DocumentId{3}}, PaneId{4}, 0}}, 0.5f, false)};
    app.tabs.next_id = 5;
    // A workspace whose tree fills the panel: a few folders, one open, and
    // notes in both.
    app.workspace.workspace_root = "/notes";
    auto& root = app.workspace.folder_listings["."];
    auto& open = app.workspace.folder_listings["journal"];
    for (const char* dir : {"archive", "journal", "projects", "reading"})
        root.push_back(FolderEntry{dir, true});
    for (int i = 0; i < 20; ++i) {
        root.push_back(FolderEntry{"note-" + std::to_string(i) + ".md", false});
        open.push_back(FolderEntry{"journal/day-" + std::to_string(i) + ".md", false});
    }
    app.workspace.expanded_folders.insert("journal");
}

// A presenter that lets the frame paint into its own pixels, as the window
// surface does in the program: no copy at the end of the frame. Its pixels
// are fresh pages, as a new window surface's are (the X server's shared
// memory): nothing has written them, and the first frame's drawing takes
// their page faults.
class InPlacePresenter final : public Presenter {
  public:
    InPlacePresenter() = default;
    InPlacePresenter(const InPlacePresenter&) = delete;
    InPlacePresenter& operator=(const InPlacePresenter&) = delete;
    ~InPlacePresenter() override { unmap(); }
    PhysicalSize size() const override { return current_; }
    Status<PlatformError> resize(uint32_t w, uint32_t h) override {
        unmap();
        current_ = {w, h};
        bytes_ = size_t{w} * h * sizeof(uint32_t);
        void* at = bytes_ ? ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                          : MAP_FAILED;
        if (at == MAP_FAILED) {
            bytes_ = 0;
            return Err{PlatformError{"no memory for the presenter"}};
        }
        ::madvise(at, bytes_, MADV_NOHUGEPAGE);  // small pages, as shared memory has
        pixels_ = static_cast<uint32_t*>(at);
        return ok_unit();
    }
    std::span<uint32_t> buffer() override { return {pixels_, bytes_ / sizeof(uint32_t)}; }
    std::span<uint32_t> paint_target() override { return buffer(); }
    Status<PlatformError> present(std::span<const PresentRect>) override { return ok_unit(); }

  private:
    void unmap() {
        if (pixels_ != nullptr) ::munmap(pixels_, bytes_);
        pixels_ = nullptr;
        bytes_ = 0;
    }
    uint32_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    PhysicalSize current_;
};

void full_frame(benchmark::State& state, bool in_place) {
    FrameApp f(load_ui_fonts);
    if (in_place) f.app.screen.surface = std::make_unique<InPlacePresenter>();
    const float scale = static_cast<float>(state.range(0));
    f.resize(1280 * static_cast<uint32_t>(scale), 800 * static_cast<uint32_t>(scale), scale);
    two_panes(f.app);
    for (int i = 0; i < 3; ++i) f.frame();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.app.screen.canvas.pixels.data());
    }
    state.counters["regions"] = static_cast<double>(f.app.frame.hit_regions.size());
}

// With the headless presenter: the finished canvas is copied into it.
void FrameFull(benchmark::State& state) {
    full_frame(state, false);
}
BENCHMARK(FrameFull)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void FrameFullInPlace(benchmark::State& state) {
    full_frame(state, true);
}
BENCHMARK(FrameFullInPlace)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void FrameMemset(benchmark::State& state) {
    const size_t scale = static_cast<size_t>(state.range(0));
    std::vector<uint32_t> canvas(1280 * 800 * scale * scale, 0);
    for (auto _ : state) {
        std::memset(canvas.data(), 0x21, canvas.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FrameMemset)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Each step types into the caret's line of the 100 MB note: a six-digit
// counter is rewritten, so every frame shows a line it never showed before.
// The edit, the index update and the frame are all timed.
void FrameAfterKeystroke(benchmark::State& state) {
    FrameApp f(load_ui_fonts);
    Document& d = f.app.tabs.documents.at(DocumentId{1});
    set_text(d, bench::generate_markdown(100u << 20));
    const uint64_t line = d.buffer.text.len_lines() / 2;
    d.view.layout_start = d.buffer.text.line_to_char(line);
    const uint64_t at = d.buffer.text.line_to_char(line + 5);
    buffer_replace(d.buffer, at, at, Rope::from_text("000000"));
    update_line_index(d.markdown, d.buffer.text, d.buffer.changed_from, d.buffer.changed_to);
    d.buffer.cursor = d.buffer.anchor = at + 6;
    for (int i = 0; i < 3; ++i) f.frame();
    unsigned counter = 0;
    uint64_t shown = 0;
    char digits[8];
    for (auto _ : state) {
        std::snprintf(digits, sizeof digits, "%06u", ++counter % 1000000u);
        buffer_replace(d.buffer, at, at + 6, Rope::from_text(digits));
        d.buffer.cursor = d.buffer.anchor = at + 6;
        update_line_index(d.markdown, d.buffer.text, d.buffer.changed_from, d.buffer.changed_to);
        // Asked for, as the key's edit asks: only the rows it changed are drawn.
        request_redraw(f.app.screen);
        f.frame();
        benchmark::DoNotOptimize(f.app.screen.canvas.pixels.data());
        for (const PresentRect& r : f.loop.presenter->presented.back())
            shown += uint64_t{r.width} * r.height;
        f.loop.presenter->presented.clear();
    }
    // The damage: pixels sent to the window per key, of the canvas's.
    state.counters["shown_px"] =
        benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
    state.counters["canvas_px"] = 1280.0 * 800.0;
}
BENCHMARK(FrameAfterKeystroke)->Unit(benchmark::kMicrosecond);

// A key typed into a small note, as the Windows key measurement types it
// (tools/measure-speed-windows.sh): "a" and Backspace in turn at the start
// of a 60-line note, each handled as the window reports it and followed by
// its frame, painted in place. The key releases are handled outside the
// clock, as they come after the key's pixels are shown. With cold:1 the
// caches are emptied between keys (64 MB written outside the clock), as a
// pause between a user's keys and the programs that run meanwhile leave
// them: the frame then pays for every line of memory it touches.
void FrameTypedKey(benchmark::State& state) {
    FrameApp f(load_ui_fonts);
    f.app.screen.surface = std::make_unique<InPlacePresenter>();
    std::string note;
    for (int i = 1; i <= 60; ++i)
        note += "Line " + std::to_string(i) + " of a small note, with **some** words.\n\n";
    Document& d = f.app.tabs.documents.at(DocumentId{1});
    set_text(d, note);
    for (int i = 0; i < 3; ++i) f.frame();
    auto key = [&](bool typing, bool pressed) {
        KeyEvent k;
        k.key = typing ? Key{CharacterKey{"a"}} : Key{NamedKey{"Backspace"}};
        k.pressed = pressed;
        if (typing && pressed) k.text = "a";
        k.physical = typing ? "KeyA" : "Backspace";
        window_event(f.app, f.loop, wev::KeyboardInput{std::move(k)});
        // As the loop does: a frame only when one was asked for, and as an
        // event of its own.
        if (f.app.screen.redraw_asked) window_event(f.app, f.loop, wev::RedrawRequested{false});
    };
    bool typing = true;
    std::vector<uint64_t> elsewhere(state.range(0) ? (size_t{64} << 20) / sizeof(uint64_t) : 0);
    for (auto _ : state) {
        key(typing, true);
        state.PauseTiming();
        key(typing, false);
        typing = !typing;
        for (uint64_t& v : elsewhere) ++v;
        benchmark::DoNotOptimize(elsewhere.data());
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(f.app.screen.canvas.pixels.data());
}
BENCHMARK(FrameTypedKey)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// From nothing to the first frame shown, as the program starts: the App is
// built (its interface fonts read from disk), the window and presenter
// made, and the first frame painted into fresh presenter memory and shown.
// The display connection and the process's own start are outside (see
// tools/measure-speed.sh for those, beside a bare SDL window).
void StartupFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto f = std::make_unique<FrameApp>(load_ui_fonts);
        f->app.screen.surface = std::make_unique<InPlacePresenter>();
        f->frame();
        benchmark::DoNotOptimize(f->app.screen.canvas.in_place);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

// The first frame of a new App: fresh canvas and presenter memory, empty
// text caches, nothing laid out; the fonts are loaded before the clock runs.
void FrameCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<FrameApp>(load_ui_fonts);
        state.ResumeTiming();
        f->frame();
        benchmark::DoNotOptimize(f->app.screen.canvas.pixels.data());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FrameCold)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsry
