// The pointer's shape: from the hovered region of the last frame, or from
// whether the pointer is over a text area.
#pragma once

#include <span>

#include "platform/window/window_types.h"
#include "ui/gui/hit_region.h"
#include "ui/gui/split_tree.h"

namespace tsry {

struct FrameHits;
struct Screen;

// Chooses the pointer shape from the hovered region, or, with none, from
// whether the pointer is over an editor text area that takes clicks (the
// caller knows about menus, overlays and text areas); sets it on change.
void update_cursor_icon(Screen& screen, const FrameHits& frame, bool over_text_area);

// The shape a hit action asks for.
CursorIcon cursor_for_action(const HitAction& action, std::span<const SplitterHandle> splitters);

}  // namespace tsry
