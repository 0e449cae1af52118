// links: tsry_shell
// Saving the 100 MB note as the program does: save_document's own time on the
// UI thread, and the save thread's whole time (the conditional save that
// reads the file back first, and the plain atomic write) against
// `dd bs=1M conv=fsync` of the same bytes in the same run.
#include "ui/documents/save.h"

#include <benchmark/benchmark.h>

#include "bench_note_file.h"
#include "core/storage/loader.h"
#include "support/entry.h"
#include "ui/documents/documents.h"

namespace tsry {
namespace {

using bench::Clock;
using bench::ms_since;

// The shell with the note open as a loaded, clean document; the save thread
// runs on the benchmark's thread so it can be timed.
struct SaveSetup {
    bench::BenchShell shell;
    DocumentId id{};
    std::vector<Task> held;

    SaveSetup() {
        bench::NoteFolder& f = bench::note_folder();
        shell.use_workspace(f.path);
        shell.app.services.spawn = [this](Task t) { held.push_back(std::move(t)); };
        auto text = load_blocking(*shell.app.workspace.workspace_storage, "big.md");
        Document d = init_document(DocumentId{100});
        d.path = "big.md";
        d.root = f.path;
        d.storage = shell.app.workspace.workspace_storage;
        d.buffer = new_buffer(*text);
        d.disk_text_known = true;
        shell.app.tabs.documents.emplace(DocumentId{100}, std::move(d));
        id = DocumentId{100};
    }
};

void save_benchmark(benchmark::State& state, bool conditional) {
    bench::NoteFolder& f = bench::note_folder();
    std::string dd =
        "dd if='" + f.file() + "' of='" + f.path + "/dd.out' bs=1M conv=fsync " + "status=none";
    SaveSetup s;
    App& app = s.shell.app;
    double ui_ms = 0, ui_max_ms = 0, thread_ms = 0, dd_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dd_ms += bench::command_ms(dd);
        Document& d = *find_document(app.tabs, s.id);
        d.disk_text_known = conditional;
        state.ResumeTiming();

        auto t = Clock::now();
        save_document(app.tabs, app.modal, app.services, enter(app).fx(), s.id, SaveMode::Save);
        double ui = ms_since(t);
        ui_ms += ui;
        ui_max_ms = std::max(ui_max_ms, ui);
        if (s.held.size() != 1) state.SkipWithError("no save thread");
        t = Clock::now();
        for (Task& task : s.held) task();
        thread_ms += ms_since(t);
        s.held.clear();

        state.PauseTiming();
        for (AppMessage& m : s.shell.messages.take_all()) {
            if (auto* saved = std::get_if<msg::DocumentSaved>(&m); saved && saved->error)
                state.SkipWithError(saved->error->c_str());
            user_event(app, s.shell.loop, std::move(m));
        }
        s.held.clear();  // the drop threads of what the save replaced
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ui_ms"] = ui_ms / n;
    state.counters["ui_max_ms"] = ui_max_ms;
    state.counters["thread_ms"] = thread_ms / n;
    state.counters["dd_ms"] = dd_ms / n;
    state.counters["thread_per_dd"] = thread_ms / dd_ms;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench::kNoteBytes));
}

void SaveLarge100MB(benchmark::State& state) {
    save_benchmark(state, true);
}
BENCHMARK(SaveLarge100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void SaveLarge100MBUnconditional(benchmark::State& state) {
    save_benchmark(state, false);
}
BENCHMARK(SaveLarge100MBUnconditional)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace tsry
