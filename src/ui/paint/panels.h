// The folder tree and outline side panels.
#pragma once

#include <cstdint>

#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"
#include "ui/paint/chrome.h"

namespace tsry {

struct App;
struct FrameHits;
struct WorkspaceState;

// Before painting: records where the panels lie this frame (input reads
// it) and keeps the tree's scroll within the rows that fit.
void prepare_panels(FrameHits& frame, WorkspaceState& workspace, const FrameLayout& f);

// The panels in their rectangles of this frame.
void paint_tree_panel(const App& app, DrawContext& c, Rect panel);
void paint_outline_panel(const App& app, DrawContext& c, Rect panel);

}  // namespace tsry
