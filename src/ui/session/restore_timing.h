// Timing of a session restore, for tools/measure-restore.sh: with
// --measure-restore the program runs as usual until a frame shows the
// restored active tab's text, prints the first frame's time and that
// frame's time, both from the start of main, and ends without writing the
// session.
#pragma once

#include <string>
#include <vector>

#include "platform/window/clock.h"

namespace tsry {

struct AppServices;
struct Tabs;
struct Timers;
class LoopControl;

inline constexpr const char* kMeasureRestore = "--measure-restore";

// Called after every painted frame.
void note_restore_timing(const std::vector<std::string>& args, const Tabs& tabs, Timers& timers,
                         const AppServices& services, LoopControl& loop);

// "first_frame_ms=F,restored_frame_ms=R\n", milliseconds with three decimals.
std::string restore_timing_line(Duration first_frame, Duration restored_frame);

}  // namespace tsry
