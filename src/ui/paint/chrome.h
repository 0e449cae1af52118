// The window chrome around the panes: the frame's layout values (scale,
// focus mode, bar heights, which side panels fit), the menu bar, the
// splitters, the status bar and the focus-mode hint.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"

namespace tsry {

struct App;
struct Document;

struct FrameLayout {
    float scale = 1.0f;          // the frame's scale
    bool focus = false;          // the window is fullscreen: only the active pane shows
    uint32_t width = 0;          // window width, canvas pixels
    uint32_t height = 0;         // window height
    uint32_t menu_height = 0;    // 0 in focus mode
    uint32_t status_height = 0;  // 0 in focus mode
    uint32_t content_height = 0;
    uint32_t tree_width = 0;           // 0: no tree panel this frame
    uint32_t outline_width = 0;        // 0: no outline panel this frame
    Rect content;                      // the pane area
    std::optional<Rect> tree_rect;     // the folder panel, absent when hidden
    std::optional<Rect> outline_rect;  // the outline panel, absent when hidden
};

// The layout of a frame of the given window size and scale. A panel hides
// for the frame when it would leave the panes less than 300·s: the outline
// first, then the tree.
FrameLayout frame_layout(const App& app, uint32_t width, uint32_t height, float scale, bool focus);

void paint_menu_bar(const App& app, DrawContext& c, const FrameLayout& f);
void paint_splitter_handles(const App& app, DrawContext& c);
void paint_status_bar(const App& app, DrawContext& c, const FrameLayout& f);
void paint_focus_hint(DrawContext& c, const FrameLayout& f);

// The document's state word in the status bar, first match wins: loading,
// saving, unsaved and untitled, unsaved with autosave on (unless an outside
// change holds the autosave back), unsaved; else empty.
std::string_view state_word(const App& app, const Document& d);
// The caret's place at the status bar's right: "Ln {}, Col {}  ·  {}".
std::string caret_place_text(const Document& d);
// What focus mode shows in place of the status bar.
inline constexpr std::string_view kFocusModeHint = "Esc exits focus mode";

}  // namespace tsry
