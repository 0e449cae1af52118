// Painting one frame, presenting it, and the work done once after the first
// frame.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/window/window.h"
#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"
#include "ui/gui/palette.h"

namespace tsry {

struct App;
struct Effects;
struct InputState;
struct ModalState;
struct Screen;
struct Settings;

struct PreparedFrame;

// One frame: prepare_frame brings the App up to date, paint_frame paints
// the whole window into the canvas, then the damaged area is presented.
void redraw(App& app, LoopControl& loop);

// Paints a prepared frame. It reads the App only; what it writes (the
// canvas, the text caches, the hit regions) goes through c.
void paint_frame(const App& app, DrawContext& c, const PreparedFrame& frame);

// Copies the canvas to the presenter and presents the damage; a failure is
// reported in the status line and the frame goes on.
void present_frame(Screen& screen, Effects& fx);

// The timing line of a measured start-up, e.g.
// "first_frame_ms=212.406,processing_ms=18.021\n".
std::string startup_timing_line(Duration first_frame, Duration processing);

// The painters' context for this frame.
DrawContext draw_context(Screen& screen, FrameHits& frame, const ModalState& modal,
                         const Settings& settings, const InputState& input, const Palette& palette);

// The hovered element's rectangle and its tooltip text, if it has one.
std::optional<std::pair<Rect, std::string>> hover_tooltip(const App& app);

}  // namespace tsry
