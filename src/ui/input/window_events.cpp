#include "ui/input/window_events.h"

#include "ui/app/app.h"
#include "ui/app/window_services.h"
#include "ui/paint/frame.h"

namespace tsry {

void arm_session_deadline(App& app) {
    if (!app.timers.session_deadline)
        app.timers.session_deadline = now(app) + std::chrono::seconds(3);
}

void window_event(App& app, LoopControl& loop, const WindowEvent& event) {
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
                // Until documents can be saved there is nothing to ask about.
                loop.exit();
            } else if constexpr (std::is_same_v<E, wev::Focused>) {
                if (!e.focused) {
                    app.input.drag.reset();
                    app.input.modifiers = 0;
                }
            } else if constexpr (std::is_same_v<E, wev::ModifiersChanged>) {
                bool alt_changed = ((app.input.modifiers ^ e.modifiers) & kModAlt) != 0;
                app.input.modifiers = e.modifiers;
                if (alt_changed) request_redraw(app);
            } else if constexpr (std::is_same_v<E, wev::CursorMoved>) {
                app.input.mouse_x = e.x;
                app.input.mouse_y = e.y;
            } else if constexpr (std::is_same_v<E, wev::ThemeChanged>) {
                app.settings.system_light = e.light;
                request_redraw(app);
            }
        },
        event);
}

}  // namespace tsry
