// The iterations of a benchmark that opens the 100 MB note: the untimed set-up
// and tear-down around each opening, which the open benchmarks share.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "bench_note_file.h"
#include "support/entry.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"

namespace tsry::bench {

struct OpenTotals {
    double cat_ms = 0;      // `cat file > /dev/null`, summed over the iterations
    double rss_before = 0;  // resident bytes before the last opening
    double rss = 0;         // resident bytes once the last one was done with
};

// Each iteration: untimed, `cat` of the note and a fresh shell on its folder;
// timed, open_document of the note, then follow(shell, document, start) with
// the moment open_document was called, which steps the shell as far as the
// benchmark measures; untimed again, the resident size and the shell's end.
template <class Follow>
OpenTotals open_note_each_iteration(benchmark::State& state, Follow follow,
                                    NoteKind kind = NoteKind::Mixed) {
    NoteFolder& f = note_folder(kind);
    const std::string cat = "cat '" + f.file() + "' > /dev/null";
    command_ms(cat);  // into the page cache
    OpenTotals totals;
    for (auto _ : state) {
        state.PauseTiming();
        totals.cat_ms += command_ms(cat);
        auto shell = std::make_unique<BenchShell>();
        shell->use_workspace(f.path);
        ::malloc_trim(0);
        totals.rss_before = resident_bytes();
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        open_document(shell->app.tabs, shell->app.workspace, shell->app.services,
                      enter(shell->app).fx(), "big.md", 0);
        const Document* d = find_document(shell->app.tabs, *active_document_id(shell->app.tabs));
        follow(*shell, *d, start);
        state.PauseTiming();
        ::malloc_trim(0);
        totals.rss = resident_bytes();
        shell.reset();
        state.ResumeTiming();
    }
    return totals;
}

}  // namespace tsry::bench
