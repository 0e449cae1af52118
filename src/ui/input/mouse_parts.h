// The pieces of mouse handling that its files share: presses on regions and
// chrome controls, the caret placement of a right press, links, and the
// helpers they have in common. Each press handler takes the parts of the App
// its control works on; press_region hands them over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/window/window_types.h"
#include "ui/gui/hit_region.h"

namespace tsry {

struct AppServices;
struct Config;
struct Document;
struct EditContext;
struct Effects;
struct FrameHits;
struct InputState;
struct MenuItem;
struct ModalState;
struct ShellContext;
struct Tabs;
struct WorkspaceState;

// A menu is open, or an overlay other than the find bar: presses do not
// move the focus between panes and a right press only closes the menu.
bool mouse_modal(const ModalState& modal);

// Opens a popup menu of items with its corner at the point (saturated to
// the signed 32-bit range), no row highlighted.
void open_popup(ModalState& modal, std::span<const MenuItem> items, double x, double y);

// Where a press on a region landed: the region's rectangle and the button.
struct RegionPress {
    Rect rect;
    MouseButton button = MouseButton::Left;
};

// A left or middle press on a region: the action's handler with its parts.
void press_region(ShellContext& c, InputState& input, const HitRegion& region, MouseButton button);

// The view of the document jumps to where y lies along its text area, as
// its scrollbar's thumb dragged there.
void scroll_thumb_to(Tabs& tabs, DocumentId document, double y);

// A press on one of the window's own controls, one overload per control.
void press(ModalState& modal, const chrome::MenuTitle& control, const RegionPress& press);
void press(ModalState& modal, const chrome::HeadingMenu& control, const RegionPress& press);
void press(ModalState& modal, Effects& fx, const chrome::MenuCommand& control);
void press(ModalState& modal, Effects& fx, const chrome::Dismiss& control);
void press(const chrome::Absorb& control);
void press(ShellContext& c, const InputState& input, const chrome::DialogButton& control);
void press(ModalState& modal, const chrome::TextField& control);
void press(ShellContext& c, const chrome::MatchCase& control);
void press(ShellContext& c, const chrome::Replace& control);
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::SetTheme& control);
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::SettingsToggle& control);
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::AccentSwatch& control);
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::Stepper& control);
void press(ShellContext& c, const chrome::OpenFontChooser& control);
void press(ShellContext& c, const chrome::ClearShortcut& control);
void press(ShellContext& c, const chrome::ResetShortcut& control);
void press(Tabs& tabs, ModalState& modal, Effects& fx, const chrome::FindStep& control);
void press(ModalState& modal, const chrome::ToggleReplace& control);

// A right press over a text area: the caret goes to the character under the
// point, the selection collapses there. Nothing else: no click count, no
// task box, no link.
void place_caret_at(Tabs& tabs, ModalState& modal, const FrameHits& frame, InputState& input,
                    float scale, double x, double y);

// The text area's document under a press: the active pane's active tab,
// when the press lies in that pane (a modal overlay keeps the focus where
// it was, and another pane's view must not be hit-tested). The find bar
// gives the keys back to the editor.
Document* pressed_document(Tabs& tabs, ModalState& modal, const FrameHits& frame, float scale,
                           double x, double y);

// Ctrl+click on character c of the document: true when a link stood there
// (opened, or refused with a status text).
bool follow_link_at(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                    Effects& fx, const Document& doc, uint64_t c);

// Where a relative link of a document lands in its workspace: target taken
// from the document's folder (from the workspace root when it starts with a
// separator), "." and ".." resolved by name; none when it climbs above the
// root or names no file.
std::optional<std::string> resolve_link_path(const std::optional<std::string>& document_path,
                                             std::string_view target);

}  // namespace tsry
