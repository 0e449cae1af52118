#include "ui/session/restore_timing.h"

#include <algorithm>
#include <cstdio>

#include "ui/documents/documents.h"
#include "ui/state/app.h"

namespace tsry {

std::string restore_timing_line(Duration first_frame, Duration restored_frame) {
    auto ms = [](Duration d) {
        return static_cast<double>(
                   std::chrono::duration_cast<std::chrono::microseconds>(d).count()) /
               1000.0;
    };
    char buf[96];
    std::snprintf(buf, sizeof buf, "first_frame_ms=%.3f,restored_frame_ms=%.3f\n", ms(first_frame),
                  ms(restored_frame));
    return buf;
}

void note_restore_timing(App& app, LoopControl& loop) {
    if (std::find(app.args.begin(), app.args.end(), kMeasureRestore) == app.args.end()) return;
    Timers& t = app.timers;
    if (!t.first_frame_end) {
        t.first_frame_end = now(app);
        return;
    }
    // The restored tab's first piece has been laid out and presented.
    const Document* d = active_document(app);
    if (!d || is_untitled(*d) || d->buffer.text.len_chars() == 0 || d->view.lines.empty()) return;
    std::string line =
        restore_timing_line(*t.first_frame_end - t.start_instant, now(app) - t.start_instant);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    loop.exit();
}

}  // namespace tsry
