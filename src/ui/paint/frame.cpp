#include "ui/app/frame.h"

#include <cstdio>
#include <cstring>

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

void arm_session_deadline(App& app, Instant now) {
    if (!app.session_deadline) app.session_deadline = now + std::chrono::seconds(3);
}

void present_frame(App& app) {
    std::vector<Rect> damage = take_damage(app.canvas);
    if (!app.surface) return;
    Presenter& p = *app.surface;
    auto fail = [&](const PlatformError& e) { app.status = "Render failed: " + e.message; };
    PhysicalSize size = p.size();
    if (size.width != app.canvas.width || size.height != app.canvas.height) {
        auto r = p.resize(app.canvas.width, app.canvas.height);
        if (!r) return fail(r.error());
    }
    std::span<uint32_t> buf = p.buffer();
    if (buf.size() != app.canvas.pixels.size())
        return fail(PlatformError{"presenter buffer has the wrong size"});
    std::memcpy(buf.data(), app.canvas.pixels.data(), buf.size() * sizeof(uint32_t));
    std::vector<PresentRect> rects;
    for (const Rect& r : damage) rects.push_back({r.x, r.y, r.w, r.h});
    auto r = p.present(rects);
    if (!r) fail(r.error());
}

void redraw(App& app, LoopControl& loop) {
    if (!app.window) return;
    PhysicalSize size = app.window->inner_size();
    // A minimised window paints nothing; the first-frame work waits for a
    // frame with a visible size.
    if (size.width == 0 || size.height == 0) return;
    Instant frame_start = loop.time().now();
    app.scale =
        app.scale_override ? *app.scale_override : static_cast<float>(app.window->scale_factor());

    resize_framebuffer(app.canvas, size.width, size.height);
    Palette palette = palette_for(app.settings);
    fill_rect(app.canvas, Rect{0, 0, app.canvas.width, app.canvas.height}, palette.bg);
    app.hit_regions.clear();

    present_frame(app);

    if (!app.first_frame_done) {
        app.first_frame_done = true;
        if (app.measure_startup) {
            Instant end = loop.time().now();
            Instant later = loop.time().now();
            std::string line = startup_timing_line(end - app.start_instant, later - frame_start);
            std::fputs(line.c_str(), stdout);
            std::fflush(stdout);
            loop.exit();
        }
    }
}

}  // namespace tsry
