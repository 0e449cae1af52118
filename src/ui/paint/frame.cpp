#include "ui/paint/frame.h"

#include <cstdio>
#include <cstring>

#include "ui/app/app.h"
#include "ui/gui/palette.h"

namespace tsry {

std::string startup_timing_line(Duration first_frame, Duration processing) {
    auto ms = [](Duration d) {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
        return static_cast<double>(ns / 1'000'000'000) * 1000.0 +
               static_cast<double>(ns % 1'000'000'000) / 1e6;
    };
    char buf[96];
    std::snprintf(buf, sizeof buf, "first_frame_ms=%.3f,processing_ms=%.3f\n", ms(first_frame),
                  ms(processing));
    return buf;
}

void present_frame(App& app) {
    std::vector<Rect> damage = take_damage(app.screen.canvas);
    if (!app.screen.surface) return;
    Presenter& p = *app.screen.surface;
    auto fail = [&](const PlatformError& e) { app.status = "Render failed: " + e.message; };
    PhysicalSize size = p.size();
    if (size.width != app.screen.canvas.width || size.height != app.screen.canvas.height) {
        auto r = p.resize(app.screen.canvas.width, app.screen.canvas.height);
        if (!r) return fail(r.error());
    }
    std::span<uint32_t> buf = p.buffer();
    if (buf.size() != app.screen.canvas.pixels.size())
        return fail(PlatformError{"presenter buffer has the wrong size"});
    std::memcpy(buf.data(), app.screen.canvas.pixels.data(), buf.size() * sizeof(uint32_t));
    std::vector<PresentRect> rects;
    for (const Rect& r : damage) rects.push_back({r.x, r.y, r.w, r.h});
    auto r = p.present(rects);
    if (!r) fail(r.error());
}

DrawContext draw_context(App& app, const Palette& palette) {
    Screen& s = app.screen;
    const bool overlay_open = app.modal.overlay.has_value();
    DrawContext c{
        s.canvas,
        s.font_system,
        s.ui_text_cache,
        s.measure_cache,
        app.frame,
        std::string(ui_font_family(s.interface_font_override, app.settings.interface_font)),
        s.scale,
        palette,
        app.modal.menu.has_value(),
        overlay_open,
        overlay_open && is_find_kind(app.modal.overlay->kind),
        std::pair{app.input.mouse_x, app.input.mouse_y}};
    return c;
}

std::optional<std::pair<Rect, std::string>> hover_tooltip(const App&) {
    return std::nullopt;
}

void redraw(App& app, LoopControl& loop) {
    if (!app.screen.window) return;
    PhysicalSize size = app.screen.window->inner_size();
    // A minimised window paints nothing; the first-frame work waits for a
    // frame with a visible size.
    if (size.width == 0 || size.height == 0) return;
    Instant frame_start = now(app);
    app.screen.scale = app.screen.scale_override
                           ? *app.screen.scale_override
                           : static_cast<float>(app.screen.window->scale_factor());

    resize_framebuffer(app.screen.canvas, size.width, size.height);
    Palette palette = palette_for(app.settings);
    fill_rect(app.screen.canvas, Rect{0, 0, app.screen.canvas.width, app.screen.canvas.height},
              palette.bg);
    begin_frame_hits(app.frame);

    present_frame(app);

    if (!app.first_frame_done) {
        app.first_frame_done = true;
        if (app.measure_startup) {
            Instant end = now(app);
            std::string line =
                startup_timing_line(end - app.timers.start_instant, end - frame_start);
            std::fputs(line.c_str(), stdout);
            std::fflush(stdout);
            loop.exit();
        }
    }
}

}  // namespace tsry
