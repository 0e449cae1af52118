// links: tsry_shell
// The workspace in the shell with real threads on a 10,000-note folder
// (page cache warm): open_workspace to the first tree rows painted and to
// the full file list (go to file ready); a burst of 1000 outside changes, as
// a checkout touching 1000 files sends them, with the UI-thread time of
// handling them and everything they cause, and the scans they start; and
// painting a tree of 2,000 visible rows.
#include "ui/workspace/workspace.h"

#include <benchmark/benchmark.h>

#include "bench_note_file.h"
#include "support/entry.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/paint/panels.h"

namespace tsry {
namespace {

using bench::Clock;
using bench::ms_since;

constexpr int kFolders = 100;
constexpr int kNotesPerFolder = 99;
constexpr int kRootNotes = 100;  // 100 × 99 + 100 = 10,000 notes

// 100 folders of 99 notes and 100 notes at the top, made once per run.
struct NoteTree {
    std::string root;
    NoteTree() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/tsry-bench-XXXXXX";
        root = std::filesystem::canonical(::mkdtemp(tmpl.data())).string();
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = root + "/folder" + std::to_string(f);
            std::filesystem::create_directory(folder);
            for (int n = 0; n < kNotesPerFolder; ++n)
                std::ofstream(folder + "/note" + std::to_string(n) + ".md") << "# Note\n";
        }
        for (int n = 0; n < kRootNotes; ++n)
            std::ofstream(root + "/top" + std::to_string(n) + ".md") << "# Note\n";
    }
    ~NoteTree() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

NoteTree& note_tree() {
    static NoteTree tree;
    return tree;
}

// Handles every message that arrives until pred holds (or 10 s pass),
// painting a frame after each batch as the event loop does; returns the
// UI-thread time spent in milliseconds.
template <class Pred>
double handle_until(bench::BenchShell& s, Pred pred) {
    double busy = 0;
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!pred() && Clock::now() < limit) {
        auto batch = s.messages.take_all();
        if (batch.empty()) {
            ::usleep(200);
            continue;
        }
        const auto t = Clock::now();
        for (AppMessage& m : batch) user_event(s.app, s.loop, std::move(m));
        redraw(s.app, s.loop);
        busy += ms_since(t);
    }
    return busy;
}

void WorkspaceOpen10k(benchmark::State& state) {
    NoteTree& tree = note_tree();
    bench::BenchShell s;
    bench::command_ms("find '" + tree.root + "' -type f -exec cat {} + > /dev/null");
    double rows_ms = 0, files_ms = 0;
    size_t files = 0, rows = 0;
    for (auto _ : state) {
        const auto t = Clock::now();
        open_workspace(s.app.workspace, s.app.modal, s.app.services, enter(s.app).fx(), tree.root);
        redraw(s.app, s.loop);
        handle_until(s, [&] { return s.app.workspace.folder_listings.count(".") != 0; });
        rows_ms += ms_since(t);
        handle_until(s, [&] { return !s.app.workspace.workspace_files->empty(); });
        files_ms += ms_since(t);
        files = s.app.workspace.workspace_files->size();
        rows = 0;
        for (const HitRegion& r : s.app.frame.hit_regions)
            rows += std::holds_alternative<hit::TreeEntry>(r.action);
        s.deliver_for(20);  // the watch starting
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_rows_ms"] = rows_ms / n;
    state.counters["file_list_ms"] = files_ms / n;
    state.counters["files"] = static_cast<double>(files);
    state.counters["rows_painted"] = static_cast<double>(rows);
}
BENCHMARK(WorkspaceOpen10k)->Unit(benchmark::kMillisecond)->Iterations(10);

// 1000 changes over ten folders shown open in the tree, five of whose
// notes are open in tabs; the watch itself is stopped so that only these
// messages arrive.
void WorkspaceBurst1000(benchmark::State& state) {
    NoteTree& tree = note_tree();
    bench::BenchShell s;
    open_workspace(s.app.workspace, s.app.modal, s.app.services, enter(s.app).fx(), tree.root);
    handle_until(s, [&] { return !s.app.workspace.workspace_files->empty(); });
    for (int f = 0; f < 10; ++f) {
        const std::string folder = "folder" + std::to_string(f);
        s.app.workspace.expanded_folders.insert(folder);
        list_folder_async(s.app.workspace, s.app.services, folder);
    }
    for (int f = 0; f < 5; ++f)
        open_document(s.app.tabs, s.app.workspace, s.app.services, enter(s.app).fx(),
                      "folder" + std::to_string(f) + "/note0.md", 0);
    s.deliver_for(200);
    s.app.workspace.workspace_watch.reset();
    s.deliver_for(50);

    double ui_ms = 0, burst_ms = 0;
    size_t scans = 0, listings = 0;
    for (auto _ : state) {
        const uint64_t g = s.app.workspace.workspace_generation;
        size_t scanned = 0, listed = 0;
        const auto t = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            const std::string path =
                "folder" + std::to_string(i % 10) + "/note" + std::to_string(i / 10) + ".md";
            // Reported as removed: the kind that always asks for a scan.
            user_event(s.app, s.loop, msg::WorkspaceChanged{path, g, WatchChange::Kind::Removed});
        }
        redraw(s.app, s.loop);
        burst_ms += ms_since(t);
        double busy = ms_since(t);
        // Then everything the burst started, until nothing runs any more.
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < limit &&
               (s.app.workspace.scan_running || !s.app.workspace.listings_running.empty() ||
                std::any_of(s.app.tabs.documents.begin(), s.app.tabs.documents.end(),
                            [](const auto& e) { return e.second.disk_checks.running; }))) {
            auto batch = s.messages.take_all();
            if (batch.empty()) {
                ::usleep(200);
                continue;
            }
            const auto b = Clock::now();
            for (AppMessage& m : batch) {
                scanned += std::holds_alternative<msg::WorkspaceScanned>(m);
                listed += std::holds_alternative<msg::FolderListed>(m);
                user_event(s.app, s.loop, std::move(m));
            }
            redraw(s.app, s.loop);
            busy += ms_since(b);
        }
        ui_ms += busy;
        scans = std::max(scans, scanned);
        listings = std::max(listings, listed);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ui_ms"] = ui_ms / n;
    state.counters["burst_ms"] = burst_ms / n;
    state.counters["scans"] = static_cast<double>(scans);
    state.counters["listings"] = static_cast<double>(listings);
}
BENCHMARK(WorkspaceBurst1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// 40 folders of 49 notes, all open, with the scroll in the middle: 2,000
// visible rows, of which only those that fit are laid out and drawn.
void WorkspaceTreePaint(benchmark::State& state) {
    bench::BenchShell s;
    WorkspaceState& w = s.app.workspace;
    w.workspace_root = "/notes";
    for (int f = 0; f < 40; ++f) {
        const std::string folder = "folder" + std::to_string(f);
        w.folder_listings["."].push_back({folder, true});
        w.expanded_folders.insert(folder);
        for (int n = 0; n < 49; ++n)
            w.folder_listings[folder].push_back(
                {folder + "/note" + std::to_string(n) + ".md", false});
    }
    s.app.input.mouse_x = s.app.input.mouse_y = -100;
    const Palette palette = palette_for(s.app.config.settings);
    for (auto _ : state) {
        s.app.workspace.tree_scroll = 1000;
        begin_frame_hits(s.app.frame);
        DrawContext c = draw_context(s.app.screen, s.app.frame, s.app.modal, s.app.config.settings,
                                     s.app.input, palette);
        paint_tree_panel(s.app, c, Rect{0, 30, 218, 742});
        benchmark::DoNotOptimize(s.app.screen.canvas.pixels.data());
    }
    state.counters["visible_rows"] = 2000;
    state.counters["rows_painted"] = static_cast<double>(s.app.frame.hit_regions.size());
}
BENCHMARK(WorkspaceTreePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsry
