// Painting of one pane of the split tree: from top to bottom its tab strip,
// the formatting toolbar, the disk-change banner, the find bar, then the
// text area. In focus mode only the find bar and the text area are shown.
// Every control stays inside the pane: one that would not fit is left out,
// and every region is clipped to the pane.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "render/canvas/rect.h"
#include "ui/editor/editor_view.h"
#include "ui/gui/draw_context.h"
#include "ui/gui/ids.h"

namespace tsry {

struct App;
struct Overlay;

// Heights of the strips above the text area.
struct PaneStrips {
    uint32_t tabs = 0;     // tab strip (0 in focus mode)
    uint32_t toolbar = 0;  // formatting toolbar (0 in focus mode)
    uint32_t banner = 0;   // disk-change banner, when shown
    uint32_t find = 0;     // find bar, when this pane shows it
    // What lies above the text area (its 27·s margin takes the 1-pixel line
    // under the toolbar).
    uint32_t top() const { return tabs + toolbar + banner + find; }
};

// The strips of a pane as this frame paints them.
PaneStrips pane_strips(const App& app, PaneId pane_id, float scale, bool focus);

// A visible pane as the frame lays it out before painting.
struct PaneLayout {
    PaneId pane_id{};
    Rect rect;                           // the pane, canvas pixels
    PaneStrips strips;                   // what lies above its text area
    std::optional<DocumentId> document;  // the active tab's document; none: no text area
    Rect column;                         // the text column, with a document
    // What this pane's text area was laid out as, when a later pane lays
    // out the same document again in this frame (the document's own view
    // then holds that pane's layout). Only what painting reads is kept.
    std::optional<EditorView> own_view;
};

// The pane's strips, its active document and text column for this frame.
PaneLayout pane_layout(const App& app, const PaneRect& pane, float scale, bool focus);

// Paints the pane (nothing when its id is not in the tree).
void paint_pane(const App& app, DrawContext& c, const PaneLayout& pane, bool focus);

// The find bar's count of matches: empty while searching or with no query,
// else "No results", "{selected} of {count}" or "500+ matches".
std::string find_bar_status(const Overlay& find);

}  // namespace tsry
