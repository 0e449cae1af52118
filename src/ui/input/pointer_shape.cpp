/*
 * Maps the action of the hovered hit region to a pointer shape, and pushes that shape to the
 * window only when it changes. update_cursor_icon starts from Text or Default and lets a valid
 * hovered region override it through cursor_for_action. It caches the result in
 * screen.cursor_icon, so repeated frames with the same shape make no window call.
 */
#include "ui/input/pointer_shape.h"

#include "base/overloaded.h"
#include "ui/state/app.h"

namespace tsry {

CursorIcon cursor_for_action(const HitAction& action, std::span<const SplitterHandle> splitters) {
    return std::visit(
        overloaded{
            [](const one_of<hit::ResizeTree, hit::ResizeOutline> auto&) {
                return CursorIcon::ColResize;
            },
            [&](const hit::Splitter& a) {
                // A splitter index past the handle list falls back to ColResize; a handle whose
                // down flag is set takes RowResize.
                if (a.index < splitters.size() && splitters[a.index].down)
                    return CursorIcon::RowResize;
                return CursorIcon::ColResize;
            },
            [](const chrome::TextField&) { return CursorIcon::Text; },
            [](const one_of<chrome::Dismiss, chrome::Absorb> auto&) { return CursorIcon::Default; },
            [](const one_of<hit::RunCommand, hit::SelectTab, hit::CloseTab, hit::TreeEntry,
                            hit::OutlineEntry, hit::OverlayItem, hit::Scrollbar, chrome::MenuTitle,
                            chrome::HeadingMenu, chrome::MenuCommand, chrome::DialogButton,
                            chrome::MatchCase, chrome::Replace, chrome::SetTheme,
                            chrome::SettingsToggle, chrome::AccentSwatch, chrome::Stepper,
                            chrome::OpenFontChooser, chrome::ClearShortcut, chrome::ResetShortcut,
                            chrome::FindStep, chrome::ToggleReplace> auto&) {
                return CursorIcon::Pointer;
            },
        },
        action);
}

void update_cursor_icon(Screen& screen, const FrameHits& f, bool over_text_area) {
    CursorIcon icon = over_text_area ? CursorIcon::Text : CursorIcon::Default;
    // A hovered index outside this frame's regions is ignored, which leaves the text-area choice
    // in force.
    if (f.hovered_region && *f.hovered_region < f.hit_regions.size())
        icon = cursor_for_action(f.hit_regions[*f.hovered_region].action, f.splitters);
    if (icon == screen.cursor_icon) return;
    screen.cursor_icon = icon;
    if (screen.window) screen.window->set_cursor_icon(icon);
}

}  // namespace tsry
