// Mouse handling: presses on regions and text, drags, panel and split
// resizing, tab dragging, links.
#pragma once

#include "platform/window/window_types.h"

namespace tsry {

struct App;

void on_mouse_button(App& app, MouseButton button);
void on_cursor_moved(App& app, double x, double y);
// A release of any button.
void end_drag(App& app);
// A press on a text area outside every region.
void click_in_text(App& app, double x, double y);
// Whether the point lies over an editor text area.
bool over_text_area(const App& app, double x, double y);

}  // namespace tsry
