// The pieces of mouse handling that its files share: presses on regions and
// chrome controls, the caret placement of a right press, links, and the
// helpers they have in common.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/window/window_types.h"
#include "ui/gui/hit_region.h"

namespace tsry {

struct App;
struct Document;
struct MenuItem;

// A menu is open, or an overlay other than the find bar: presses do not
// move the focus between panes and a right press only closes the menu.
bool mouse_modal(const App& app);

// Opens a popup menu of items with its corner at the point (saturated to
// the signed 32-bit range), no row highlighted.
void open_popup(App& app, std::span<const MenuItem> items, double x, double y);

// Where a press on a region landed: the region's rectangle and the button.
struct RegionPress {
    Rect rect;
    MouseButton button = MouseButton::Left;
};

// A left or middle press on a region.
void press_region(App& app, const HitRegion& region, MouseButton button);

// A press on one of the window's own controls, one overload per control.
void press(App& app, const chrome::MenuTitle& control, const RegionPress& press);
void press(App& app, const chrome::HeadingMenu& control, const RegionPress& press);
void press(App& app, const chrome::MenuCommand& control, const RegionPress& press);
void press(App& app, const chrome::Dismiss& control, const RegionPress& press);
void press(App& app, const chrome::Absorb& control, const RegionPress& press);
void press(App& app, const chrome::DialogButton& control, const RegionPress& press);
void press(App& app, const chrome::TextField& control, const RegionPress& press);
void press(App& app, const chrome::MatchCase& control, const RegionPress& press);
void press(App& app, const chrome::Replace& control, const RegionPress& press);
void press(App& app, const chrome::SetTheme& control, const RegionPress& press);
void press(App& app, const chrome::SettingsToggle& control, const RegionPress& press);
void press(App& app, const chrome::AccentSwatch& control, const RegionPress& press);
void press(App& app, const chrome::Stepper& control, const RegionPress& press);
void press(App& app, const chrome::OpenFontChooser& control, const RegionPress& press);
void press(App& app, const chrome::ClearShortcut& control, const RegionPress& press);
void press(App& app, const chrome::ResetShortcut& control, const RegionPress& press);
void press(App& app, const chrome::FindStep& control, const RegionPress& press);
void press(App& app, const chrome::ToggleReplace& control, const RegionPress& press);

// A right press over a text area: the caret goes to the character under the
// point, the selection collapses there. Nothing else: no click count, no
// task box, no link.
void place_caret_at(App& app, double x, double y);

// Ctrl+click on character c of the document: true when a link stood there
// (opened, or refused with a status text).
bool follow_link_at(App& app, const Document& doc, uint64_t c);

// Where a relative link of a document lands in its workspace: target taken
// from the document's folder (from the workspace root when it starts with a
// separator), "." and ".." resolved by name; none when it climbs above the
// root or names no file.
std::optional<std::string> resolve_link_path(const std::optional<std::string>& document_path,
                                             std::string_view target);

}  // namespace tsry
