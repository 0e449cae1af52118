// Mouse handling: presses on regions and text, drags, panel and split
// resizing, tab dragging, links.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/buffer/rope.h"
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

// The line around position pos, cut to at most 1000 characters either side,
// and pos's offset (chars) within it.
std::pair<std::string, uint64_t> line_text_around(const Rope& text, uint64_t pos);

}  // namespace tsry
