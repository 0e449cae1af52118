#include "ui/input/window_events.h"

#include "base/overloaded.h"
#include "ui/commands/commands.h"
#include "ui/documents/open.h"
#include "ui/gui/shell_style.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/paint/frame.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"

namespace tsry {
namespace {

// A tab released close to where it was pressed stays put; its press already
// painted the selection.
bool tab_click_release(const InputState& input) {
    const auto* tab = input.drag ? std::get_if<drag::MoveTab>(&*input.drag) : nullptr;
    if (tab == nullptr) return false;
    double d = std::abs(input.mouse_x - tab->start_x) + std::abs(input.mouse_y - tab->start_y);
    return d < kStyle.tab_drag_threshold;
}

void theme_changed(Config& config, Effects& fx, bool light) {
    config.settings.system_light = light;
    fx.relayout = true;
    fx.redraw = true;
}

// Events of typing into the text, which read no laid-out lines: a release,
// a modifier (Shift for a capital), a character or Enter, Backspace or
// Delete pressed without Ctrl or Alt. A key bound to a command settles in
// the dispatcher.
bool continues_typing(const InputState& state, const WindowEvent& event) {
    if (std::holds_alternative<wev::ModifiersChanged>(event)) return true;
    const auto* key = std::get_if<wev::KeyboardInput>(&event);
    if (key == nullptr) return false;
    if (!key->event.pressed) return true;
    if (state.modifiers & (kModCtrl | kModAlt)) return false;
    if (std::holds_alternative<CharacterKey>(key->event.key)) return true;
    const auto* named = std::get_if<NamedKey>(&key->event.key);
    return named != nullptr &&
           (named->name == "Enter" || named->name == "Backspace" || named->name == "Delete");
}

void focus_changed(InputState& input, const wev::Focused& e) {
    if (e.focused) return;
    input.drag.reset();
    input.modifiers = 0;
}

void modifiers_changed(InputState& input, Effects& fx, uint32_t modifiers) {
    const bool alt_changed = ((input.modifiers ^ modifiers) & kModAlt) != 0;
    input.modifiers = modifiers;
    if (alt_changed) fx.redraw = true;
}

}  // namespace

bool input_waits_for_dialog(const ModalState& modal, const WindowEvent& event) {
    if (modal.file_dialogs == 0) return false;
    // Every event kind is named on one side: a new kind must say whether it
    // is the user's input.
    return std::visit(
        overloaded{
            [](const one_of<wev::KeyboardInput, wev::ImePreedit, wev::ImeCommit, wev::CursorMoved,
                            wev::MouseWheel, wev::MouseInput, wev::DroppedFiles> auto&) {
                return true;
            },
            [](const one_of<wev::Resized, wev::ScaleFactorChanged, wev::Moved, wev::CloseRequested,
                            wev::Focused, wev::ModifiersChanged, wev::ImeEnabled, wev::ImeDisabled,
                            wev::ThemeChanged, wev::RedrawRequested, wev::Other> auto&) {
                return false;
            },
        },
        event);
}

void window_event(App& app, LoopControl& loop, const WindowEvent& event) {
    if (input_waits_for_dialog(app.modal, event)) return;
    // Typed keys lay out nothing until the frame; anything else may read
    // the lines they changed. The frame lays them out as it is prepared:
    // laid out here first, they would be laid out twice for it.
    if (!continues_typing(app.input, event) && !std::holds_alternative<wev::RedrawRequested>(event))
        settle_typed_views(app);
    Effects fx;
    ShellContext shell{app.tabs, app.workspace, app.modal, app.config, app.services, fx};
    // One handler per window event, handed the parts it works on. No
    // fallback: an event kind without its handler does not compile.
    std::visit(
        overloaded{
            [&](const wev::RedrawRequested& e) {
                // An exposed window is painted whole even when the App asked
                // for this redraw too: the pixels the last frame left are gone.
                if (e.exposed) app.screen.redraw_asked = false;
                redraw(app, loop);
            },
            [&](const one_of<wev::Resized, wev::ScaleFactorChanged> auto&) {
                fx.session = true;
                fx.redraw = true;
            },
            [&](const wev::Moved&) { fx.session = true; },
            [&](const wev::CloseRequested&) {
                fx.commands.push_back(CommandRef{CommandKind::Quit, 0});
            },
            [&](const wev::DroppedFiles& e) {
                open_file_paths(app.tabs, app.workspace, app.services, fx, e.paths);
            },
            [&](const wev::Focused& e) { focus_changed(app.input, e); },
            [&](const wev::KeyboardInput& e) {
                if (e.event.pressed) route_key(shell, app.input, app.screen, app.frame, e.event);
            },
            [&](const wev::ModifiersChanged& e) { modifiers_changed(app.input, fx, e.modifiers); },
            [](const wev::ImeEnabled&) {},
            [&](const wev::ImePreedit& e) { on_ime_preedit(app.input, fx, e.text); },
            [&](const wev::ImeCommit& e) { on_ime_commit(shell, app.input, e.text); },
            [&](const wev::ImeDisabled&) {
                app.input.ime_preedit.clear();
                fx.redraw = true;
            },
            [&](const wev::CursorMoved& e) {
                app.input.mouse_x = e.x;
                app.input.mouse_y = e.y;
                if (app.input.drag)
                    follow_drag(app.tabs, app.panels, app.frame, app.screen, app.input, fx);
                else
                    track_hover(app.tabs, app.modal, app.frame, app.screen, app.timers,
                                app.services, fx, e.x, e.y);
            },
            [&](const wev::MouseWheel& e) {
                on_wheel(shell, app.input, app.frame, app.screen.scale, e);
            },
            [&](const wev::MouseInput& e) {
                if (e.pressed) {
                    if (e.button != MouseButton::Other)
                        on_mouse_button(shell, app.input, app.timers, app.frame, app.screen.scale,
                                        e.button);
                    return;
                }
                const bool stays = tab_click_release(app.input);
                end_drag(app.tabs, app.input, app.frame, app.screen.scale, fx);
                if (!stays) fx.redraw = true;
            },
            [&](const wev::ThemeChanged& e) { theme_changed(app.config, fx, e.light); },
            [](const wev::Other&) {},
        },
        event);
    finish_effects(app, fx);
}

}  // namespace tsry
