/*
 * Measures a session restore only when the arguments hold the measure flag: the first call after a
 * painted frame stamps when that frame ended, and each later call checks whether the active tab
 * shows restored text, then prints both times and asks the loop to exit.
 */
#include "ui/session/restore_timing.h"

#include <algorithm>
#include <cstdio>

#include "platform/process/program.h"
#include "ui/state/app.h"
#include "ui/state/tabs.h"

namespace tsry {

std::string restore_timing_line(Duration first_frame, Duration restored_frame) {
    // Whole microseconds divided by 1000 give milliseconds with three exact decimals: 1234567 µs
    // prints as 1234.567.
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

void note_restore_timing(const std::vector<std::string>& args, const Tabs& tabs, Timers& t,
                         const AppServices& services, LoopControl& loop) {
    if (std::find(args.begin(), args.end(), kMeasureRestore) == args.end()) return;
    // The first measured frame only records its end; reporting waits for a later frame.
    if (!t.first_frame_end) {
        t.first_frame_end = now(services);
        return;
    }
    // The restored tab's first piece has been laid out and presented.
    const Document* d = active_document(tabs);
    // An untitled, empty or not yet laid-out active tab has not shown restored text, so the check
    // repeats after the next frame.
    if (!d || is_untitled(*d) || d->buffer.text.len_chars() == 0 || d->view.lines.empty()) return;
    std::string line =
        restore_timing_line(*t.first_frame_end - t.start_instant, now(services) - t.start_instant);
    write_standard_output(line);
    loop.exit();
}

}  // namespace tsry
