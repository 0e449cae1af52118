// Mouse handling: presses on regions and text, drags, panel and split
// resizing, tab dragging, links.
#pragma once

#include "platform/window/window_types.h"

namespace tsry {

struct App;
struct Effects;
struct FrameHits;
struct InputState;
struct ShellContext;
struct Tabs;

// A press: the topmost region of the last frame runs its action, a press
// outside every region goes to the text area, a right press opens the menu
// of the place.
void on_mouse_button(App& app, Effects& fx, MouseButton button);
// The pointer moved: a drag follows it, else the hovered region is tracked.
void on_cursor_moved(App& app, Effects& fx, double x, double y);
// A release of any button.
void end_drag(Tabs& tabs, InputState& input, const FrameHits& frame, float scale, Effects& fx);
// A press on a text area outside every region.
void click_in_text(ShellContext& c, InputState& input, const FrameHits& frame, float scale,
                   double x, double y);
// Whether the point lies over an editor text area.
bool over_text_area(const Tabs& tabs, const FrameHits& frame, float scale, double x, double y);

}  // namespace tsry
