#include "ui/input/window_events.h"

#include "base/overloaded.h"
#include "ui/commands/commands.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"
#include "ui/gui/shell_style.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/paint/frame.h"
#include "ui/state/app.h"
#include "ui/state/session_deadline.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

// A tab released close to where it was pressed stays put; its press already
// painted the selection.
bool tab_click_release(const App& app) {
    const auto* tab = app.input.drag ? std::get_if<drag::MoveTab>(&*app.input.drag) : nullptr;
    if (tab == nullptr) return false;
    double d =
        std::abs(app.input.mouse_x - tab->start_x) + std::abs(app.input.mouse_y - tab->start_y);
    return d < kStyle.tab_drag_threshold;
}

void theme_changed(App& app, bool light) {
    app.settings.system_light = light;
    app.screen.ui_text_cache.clear();
    for (auto& [id, doc] : app.documents) clear_layout_cache(doc.view);
    request_redraw(app);
}

// One handler per window event.
void on_event(App& app, LoopControl& loop, const wev::RedrawRequested& e) {
    // An exposed window is painted whole even when the App asked for this
    // redraw too: the pixels the last frame left are gone.
    if (e.exposed) app.screen.redraw_asked = false;
    redraw(app, loop);
}
void on_event(App& app, LoopControl&, const wev::Resized&) {
    arm_session_deadline(app);
    request_redraw(app);
}
void on_event(App& app, LoopControl&, const wev::ScaleFactorChanged&) {
    arm_session_deadline(app);
    request_redraw(app);
}
void on_event(App& app, LoopControl&, const wev::Moved&) {
    arm_session_deadline(app);
}
void on_event(App& app, LoopControl&, const wev::CloseRequested&) {
    run_command(app, CommandKind::Quit, 0);
}
void on_event(App& app, LoopControl&, const wev::DroppedFiles& e) {
    open_file_paths(app, e.paths);
}
void on_event(App& app, LoopControl&, const wev::Focused& e) {
    if (e.focused) return;
    app.input.drag.reset();
    app.input.modifiers = 0;
}
void on_event(App& app, LoopControl&, const wev::KeyboardInput& e) {
    if (e.event.pressed) route_key(app, e.event);
}
void on_event(App& app, LoopControl&, const wev::ModifiersChanged& e) {
    const bool alt_changed = ((app.input.modifiers ^ e.modifiers) & kModAlt) != 0;
    app.input.modifiers = e.modifiers;
    if (alt_changed) request_redraw(app);
}
void on_event(App&, LoopControl&, const wev::ImeEnabled&) {}
void on_event(App& app, LoopControl&, const wev::ImePreedit& e) {
    on_ime_preedit(app, e.text);
}
void on_event(App& app, LoopControl&, const wev::ImeCommit& e) {
    on_ime_commit(app, e.text);
}
void on_event(App& app, LoopControl&, const wev::ImeDisabled&) {
    app.input.ime_preedit.clear();
    request_redraw(app);
}
void on_event(App& app, LoopControl&, const wev::CursorMoved& e) {
    on_cursor_moved(app, e.x, e.y);
}
void on_event(App& app, LoopControl&, const wev::MouseWheel& e) {
    on_wheel(app, e);
}
void on_event(App& app, LoopControl&, const wev::MouseInput& e) {
    if (e.pressed) {
        if (e.button != MouseButton::Other) on_mouse_button(app, e.button);
        return;
    }
    const bool stays = tab_click_release(app);
    end_drag(app);
    if (!stays) request_redraw(app);
}
void on_event(App& app, LoopControl&, const wev::ThemeChanged& e) {
    theme_changed(app, e.light);
}
void on_event(App&, LoopControl&, const wev::Other&) {}

}  // namespace

bool input_waits_for_dialog(const App& app, const WindowEvent& event) {
    if (app.modal.file_dialogs == 0) return false;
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
    if (input_waits_for_dialog(app, event)) return;
    // No fallback: an event kind without its overload does not compile.
    std::visit([&](const auto& e) { on_event(app, loop, e); }, event);
}

}  // namespace tsry
