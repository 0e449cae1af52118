#include "ui/app/shell.h"

#include "ui/app/frame.h"
#include "ui/app/window_services.h"

namespace tsry {

void Shell::new_events(LoopControl& loop, StartCause cause) {
    if (cause == StartCause::ResumeTimeReached) {
        tick(app_, loop);
        request_redraw(app_);
    }
}

void Shell::resumed(LoopControl& loop) {
    tsry::resumed(app_, loop);
}

void Shell::window_event(LoopControl& loop, const WindowEvent& event) {
    tsry::window_event(app_, loop, event);
}

void Shell::user_wake(LoopControl& loop) {
    for (AppMessage& m : queue_.take_all()) user_event(app_, loop, std::move(m));
}

void Shell::about_to_wait(LoopControl& loop) {
    tick(app_, loop);
}

void user_event(App& app, LoopControl&, AppMessage message) {
    std::visit(
        [&](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, msg::Status>) {
                app.status = std::move(m.text);
                request_redraw(app);
            } else if constexpr (std::is_same_v<M, MarkdownAnalyzed>) {
                // Kept only while it still describes the document's text.
                auto it = app.documents.find(m.document);
                if (it == app.documents.end()) return;
                Document& d = it->second;
                if (d.buffer.revision != m.revision || d.load_generation != m.load_generation)
                    return;
                d.markdown = std::move(m.index);
                request_redraw(app);
            }
        },
        message);
}

void tick(App& app, LoopControl& loop) {
    Instant now = loop.time().now();
    std::optional<Instant> next;
    auto candidate = [&](Instant t) {
        if (!next || t < *next) next = t;
    };
    if (app.hover_start) {
        Instant due = *app.hover_start + std::chrono::milliseconds(450);
        if (due > now) candidate(due);
    }
    if (app.session_deadline) {
        if (*app.session_deadline <= now)
            app.session_deadline.reset();
        else
            candidate(*app.session_deadline);
    }
    loop.set_control_flow(ControlFlow{next});
}

void window_event(App& app, LoopControl& loop, const WindowEvent& event) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, wev::RedrawRequested>) {
                redraw(app, loop);
            } else if constexpr (std::is_same_v<E, wev::Resized> ||
                                 std::is_same_v<E, wev::ScaleFactorChanged>) {
                arm_session_deadline(app, loop.time().now());
                request_redraw(app);
            } else if constexpr (std::is_same_v<E, wev::Moved>) {
                arm_session_deadline(app, loop.time().now());
            } else if constexpr (std::is_same_v<E, wev::CloseRequested>) {
                // Until documents can be saved there is nothing to ask about.
                loop.exit();
            } else if constexpr (std::is_same_v<E, wev::Focused>) {
                if (!e.focused) app.modifiers = 0;
            } else if constexpr (std::is_same_v<E, wev::ModifiersChanged>) {
                bool alt_changed = ((app.modifiers ^ e.modifiers) & kModAlt) != 0;
                app.modifiers = e.modifiers;
                if (alt_changed) request_redraw(app);
            } else if constexpr (std::is_same_v<E, wev::CursorMoved>) {
                app.mouse_x = e.x;
                app.mouse_y = e.y;
            } else if constexpr (std::is_same_v<E, wev::ThemeChanged>) {
                app.system_light = e.light;
                app.settings.system_light = e.light;
                request_redraw(app);
            }
        },
        event);
}

}  // namespace tsry
