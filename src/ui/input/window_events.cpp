#include "ui/input/window_events.h"

#include "ui/app/app.h"
#include "ui/app/window_services.h"
#include "ui/commands/commands.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/paint/frame.h"

namespace tsry {
namespace {

// A tab released close to where it was pressed stays put; its press already
// painted the selection.
bool tab_click_release(const App& app) {
    const auto* tab = app.input.drag ? std::get_if<drag::MoveTab>(&*app.input.drag) : nullptr;
    if (tab == nullptr) return false;
    double d =
        std::abs(app.input.mouse_x - tab->start_x) + std::abs(app.input.mouse_y - tab->start_y);
    return d < 8;
}

void theme_changed(App& app, bool light) {
    app.settings.system_light = light;
    app.screen.ui_text_cache.clear();
    for (auto& [id, doc] : app.documents) clear_layout_cache(doc.view);
    request_redraw(app);
}

}  // namespace

void arm_session_deadline(App& app) {
    if (!app.timers.session_deadline)
        app.timers.session_deadline = now(app) + std::chrono::seconds(3);
}

void window_event(App& app, LoopControl& loop, const WindowEvent& event) {
    if (input_waits_for_dialog(app, event)) return;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, wev::RedrawRequested>) {
                redraw(app, loop);
            } else if constexpr (std::is_same_v<E, wev::Resized> ||
                                 std::is_same_v<E, wev::ScaleFactorChanged>) {
                arm_session_deadline(app);
                request_redraw(app);
            } else if constexpr (std::is_same_v<E, wev::Moved>) {
                arm_session_deadline(app);
            } else if constexpr (std::is_same_v<E, wev::CloseRequested>) {
                run_command(app, CommandKind::Quit, 0);
            } else if constexpr (std::is_same_v<E, wev::DroppedFile>) {
                open_file_path(app, e.path);
            } else if constexpr (std::is_same_v<E, wev::Focused>) {
                if (!e.focused) {
                    app.input.drag.reset();
                    app.input.modifiers = 0;
                }
            } else if constexpr (std::is_same_v<E, wev::KeyboardInput>) {
                if (e.event.pressed) route_key(app, e.event);
            } else if constexpr (std::is_same_v<E, wev::ModifiersChanged>) {
                bool alt_changed = ((app.input.modifiers ^ e.modifiers) & kModAlt) != 0;
                app.input.modifiers = e.modifiers;
                if (alt_changed) request_redraw(app);
            } else if constexpr (std::is_same_v<E, wev::ImePreedit>) {
                on_ime_preedit(app, e.text);
            } else if constexpr (std::is_same_v<E, wev::ImeCommit>) {
                on_ime_commit(app, e.text);
            } else if constexpr (std::is_same_v<E, wev::ImeDisabled>) {
                app.input.ime_preedit.clear();
                request_redraw(app);
            } else if constexpr (std::is_same_v<E, wev::CursorMoved>) {
                on_cursor_moved(app, e.x, e.y);
            } else if constexpr (std::is_same_v<E, wev::MouseWheel>) {
                on_wheel(app, e);
            } else if constexpr (std::is_same_v<E, wev::MouseInput>) {
                if (e.pressed) {
                    if (e.button != MouseButton::Other) on_mouse_button(app, e.button);
                } else {
                    bool stays = tab_click_release(app);
                    end_drag(app);
                    if (!stays) request_redraw(app);
                }
            } else if constexpr (std::is_same_v<E, wev::ThemeChanged>) {
                theme_changed(app, e.light);
            }
            // ImeEnabled and the rest: nothing.
        },
        event);
}

}  // namespace tsry
