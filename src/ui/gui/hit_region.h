// Hit regions: every clickable thing is a rectangle painted into the canvas.
// Painters push a HitRegion after drawing it; mouse handling and the tooltip
// read the list of the last painted frame, topmost (last pushed) first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/config/command_table.h"
#include "core/config/settings.h"
#include "render/canvas/rect.h"
#include "ui/gui/ids.h"
#include "ui/gui/split_tree.h"

namespace tsry {

// What a dialog button does: as Enter in the overlay, as Escape, or one of
// the two answers of an unsaved-changes dialog.
enum class DialogAction : uint8_t { Enter, Escape, Save, Discard };

// The window's own controls: menus, dialog and find-bar buttons, text
// fields, the settings page.
namespace chrome {
struct MenuTitle {
    uint64_t menu = 0;  // menu index 0-4
    friend bool operator==(const MenuTitle&, const MenuTitle&) = default;
};
struct HeadingMenu {
    friend bool operator==(const HeadingMenu&, const HeadingMenu&) = default;
};
struct MenuCommand {
    CommandKind kind = CommandKind::OpenFolder;
    uint8_t arg = 0;  // heading level, else 0
    friend bool operator==(const MenuCommand&, const MenuCommand&) = default;
};
struct Dismiss {
    friend bool operator==(const Dismiss&, const Dismiss&) = default;
};
struct Absorb {
    friend bool operator==(const Absorb&, const Absorb&) = default;
};
struct DialogButton {
    DialogAction action = DialogAction::Enter;
    friend bool operator==(const DialogButton&, const DialogButton&) = default;
};
struct TextField {
    uint8_t field = 0;  // 0 query or find field, 1 replace field
    friend bool operator==(const TextField&, const TextField&) = default;
};
struct MatchCase {
    friend bool operator==(const MatchCase&, const MatchCase&) = default;
};
struct Replace {
    uint8_t all = 0;               // 0 the current match, 1 every match
    std::optional<PaneId> pane{};  // the pane whose find bar holds it; none: the active pane
    friend bool operator==(const Replace&, const Replace&) = default;
};
struct SetTheme {
    ThemeChoice theme = ThemeChoice::Dark;  // the theme setting to store
    friend bool operator==(const SetTheme&, const SetTheme&) = default;
};
struct SettingsToggle {
    SettingKey key = SettingKey::ShowMarkers;  // show_markers, typewriter or autosave
    friend bool operator==(const SettingsToggle&, const SettingsToggle&) = default;
};
struct AccentSwatch {
    uint32_t colour = 0;  // 0xRRGGBB to store as the accent
    friend bool operator==(const AccentSwatch&, const AccentSwatch&) = default;
};
struct Stepper {
    int32_t step = 0;                       // -1 or +1
    SettingKey key = SettingKey::FontSize;  // font_size or max_width
    friend bool operator==(const Stepper&, const Stepper&) = default;
};
struct OpenFontChooser {
    SettingKey key = SettingKey::EditorFont;  // the font setting to choose
    friend bool operator==(const OpenFontChooser&, const OpenFontChooser&) = default;
};
struct ClearShortcut {
    friend bool operator==(const ClearShortcut&, const ClearShortcut&) = default;
};
struct ResetShortcut {
    friend bool operator==(const ResetShortcut&, const ResetShortcut&) = default;
};
struct FindStep {
    int32_t step = 0;              // -1 previous, +1 next
    std::optional<PaneId> pane{};  // the pane whose find bar holds it; none: the active pane
    friend bool operator==(const FindStep&, const FindStep&) = default;
};
struct ToggleReplace {
    friend bool operator==(const ToggleReplace&, const ToggleReplace&) = default;
};
}  // namespace chrome

namespace hit {
struct RunCommand {
    CommandKind kind = CommandKind::OpenFolder;
    uint8_t arg = 0;               // heading level, else 0
    std::optional<PaneId> pane{};  // a pane's own control (its banner): run for that pane
    friend bool operator==(const RunCommand&, const RunCommand&) = default;
};
struct SelectTab {
    PaneId pane_id{};  // the pane holding the tab
    uint64_t tab = 0;  // index into the pane's tabs
    friend bool operator==(const SelectTab&, const SelectTab&) = default;
};
struct CloseTab {
    DocumentId document{};  // document id whose tab closes
    friend bool operator==(const CloseTab&, const CloseTab&) = default;
};
struct TreeEntry {
    std::string path;     // workspace-relative path
    bool is_dir = false;  // a folder row toggles instead of opening
    friend bool operator==(const TreeEntry&, const TreeEntry&) = default;
};
struct OutlineEntry {
    uint64_t line = 0;  // 0-based line of the heading
    uint8_t part = 0;   // 0 jumps to the heading, 1 collapses or expands it
    friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
};
struct OverlayItem {
    uint64_t row = 0;  // overlay row index
    friend bool operator==(const OverlayItem&, const OverlayItem&) = default;
};
struct ResizeTree {
    friend bool operator==(const ResizeTree&, const ResizeTree&) = default;
};
struct ResizeOutline {
    friend bool operator==(const ResizeOutline&, const ResizeOutline&) = default;
};
struct Scrollbar {
    DocumentId document{};  // the pane's active document
    friend bool operator==(const Scrollbar&, const Scrollbar&) = default;
};
struct Splitter {
    uint64_t index = 0;  // index into this frame's splitter handles
    friend bool operator==(const Splitter&, const Splitter&) = default;
};
}  // namespace hit

// What a press on a region does: the regions of the panes, panels and
// overlay lists (0-9), then the window's own controls (10-27).
using HitAction = std::variant<
    hit::RunCommand, hit::SelectTab, hit::CloseTab, hit::TreeEntry, hit::OutlineEntry,
    hit::OverlayItem, hit::ResizeTree, hit::ResizeOutline, hit::Scrollbar, hit::Splitter,
    chrome::MenuTitle, chrome::HeadingMenu, chrome::MenuCommand, chrome::Dismiss, chrome::Absorb,
    chrome::DialogButton, chrome::TextField, chrome::MatchCase, chrome::Replace, chrome::SetTheme,
    chrome::SettingsToggle, chrome::AccentSwatch, chrome::Stepper, chrome::OpenFontChooser,
    chrome::ClearShortcut, chrome::ResetShortcut, chrome::FindStep, chrome::ToggleReplace>;

struct HitRegion {
    Rect rect;         // the clickable area in canvas pixels
    HitAction action;  // what a press inside it does
};

// The per-frame lists that painting fills and input reads between frames.
struct FrameHits {
    std::vector<HitRegion> hit_regions;     // in painting order; later ones lie on top
    std::vector<PaneRect> pane_rects;       // every visible pane, in layout order
    std::vector<SplitterHandle> splitters;  // this frame's split gutters
    std::optional<Rect> tree_rect;          // folder panel, absent when hidden
    std::optional<Rect> outline_rect;       // outline panel, absent when hidden
    bool popup_painting = false;            // set while a layer above everything paints
    std::optional<size_t> hovered_region;   // region under the pointer; stale past the list's end
    std::optional<Rect> field_caret;        // the focused text field's caret as painted
};

// Start of a frame: empties the regions and pane rectangles. The splitter
// list and panel rectangles are replaced by the frame painter as it goes.
void begin_frame_hits(FrameHits& hits);

// Appends a region (pushed after the pixels it covers are drawn).
void push_region(std::vector<HitRegion>& regions, Rect rect, HitAction action);

// The topmost region containing the window point (half-open edges), or null.
const HitRegion* region_at(const std::vector<HitRegion>& regions, double x, double y);

// What the hover rule looks at.
struct HoverState {
    bool popup_painting = false;  // a popup layer is being painted
    bool menu_open = false;       // a menu is open
    bool overlay_open = false;    // a modal overlay or the find bar is open
    bool find_bar = false;        // the open overlay is the find (and replace) bar
};

// Whether hover highlighting may show: while a popup paints, or with no menu
// open and either no overlay or only the find bar.
bool hover_allowed(const HoverState& state);

// An element's hover highlight: the pointer (absent when outside the window)
// lies in rect and hover is allowed.
bool shows_hover(const HoverState& state, Rect rect,
                 std::optional<std::pair<double, double>> pointer);

}  // namespace tsry
