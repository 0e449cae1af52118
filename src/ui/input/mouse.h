// Mouse handling: presses on regions and text, drags, panel and split
// resizing, tab dragging, links.
#pragma once

#include "platform/window/window_types.h"

namespace tsry {

struct AppServices;
struct Effects;
struct FrameHits;
struct InputState;
struct ModalState;
struct PanelState;
struct Screen;
struct ShellContext;
struct Tabs;
struct Timers;

// A press at the pointer: the topmost region of the last frame runs its
// action, a press outside every region goes to the text area (laid out at
// the frame's scale), a right press opens the menu of the place. A press
// hides the tooltip.
void on_mouse_button(ShellContext& c, InputState& input, Timers& timers, const FrameHits& frame,
                     float scale, MouseButton button);
// The pointer moved to where the input records it, a drag in progress: the
// drag follows it (selection, panel widths, scrollbar thumb, split ratio).
void follow_drag(Tabs& tabs, PanelState& panels, const FrameHits& frame, const Screen& screen,
                 const InputState& input, Effects& fx);
// The pointer moved to (x, y) with no drag: the hovered region is tracked
// for the tooltip and the pointer's shape, and moving along the menu bar
// with a bar menu open switches menus.
void track_hover(const Tabs& tabs, ModalState& modal, FrameHits& frame, Screen& screen,
                 Timers& timers, const AppServices& services, Effects& fx, double x, double y);
// A release of any button.
void end_drag(Tabs& tabs, InputState& input, const FrameHits& frame, float scale, Effects& fx);
// A press on a text area outside every region.
void click_in_text(ShellContext& c, InputState& input, const FrameHits& frame, float scale,
                   double x, double y);
// Whether the point lies over an editor text area.
bool over_text_area(const Tabs& tabs, const FrameHits& frame, float scale, double x, double y);

}  // namespace tsry
