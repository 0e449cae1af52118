#include "ui/paint/frame.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/config_threads/config_threads.h"
#include "platform/process/program.h"
#include "ui/documents/documents.h"
#include "ui/gui/palette.h"
#include "ui/overlay/search_results.h"
#include "ui/paint/chrome.h"
#include "ui/paint/menus.h"
#include "ui/paint/overlays.h"
#include "ui/paint/panels.h"
#include "ui/paint/popups.h"
#include "ui/paint/prepare_frame.h"
#include "ui/session/restore_timing.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/ime_target.h"
#include "ui/state/tabs.h"
#include "ui/tasks/system_fonts.h"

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

void present_frame(Screen& screen, Effects& fx) {
    // A recorded frame leaves bands of rows that do not overlap; each is
    // presented alone, so a key's line and the status bar do not send the
    // rows between them.
    Framebuffer& fb = screen.canvas;
    std::vector<Rect> damage = fb.retained.valid ? std::exchange(fb.damage, {}) : take_damage(fb);
    if (!screen.surface) return;
    Presenter& p = *screen.surface;
    auto fail = [&](const PlatformError& e) {
        set_status(fx, "Render failed: " + e.message);
        invalidate_recorded_frame(fb);
    };
    PhysicalSize size = p.size();
    if (size.width != screen.canvas.width || size.height != screen.canvas.height) {
        auto r = p.resize(screen.canvas.width, screen.canvas.height);
        if (!r) return fail(r.error());
    }
    const Framebuffer& canvas = screen.canvas;
    std::span<uint32_t> buf = p.buffer();
    if (buf.size() != size_t{canvas.width} * canvas.height)
        return fail(PlatformError{"presenter buffer has the wrong size"});
    // A canvas painted in place is the presenter's buffer already.
    if (buf.data() != pixel_data(canvas))
        std::memcpy(buf.data(), pixel_data(canvas), buf.size() * sizeof(uint32_t));
    std::vector<PresentRect> rects;
    for (const Rect& r : damage) rects.push_back({r.x, r.y, r.w, r.h});
    auto r = p.present(rects);
    if (!r) fail(r.error());
}

DrawContext draw_context(Screen& s, FrameHits& frame, const ModalState& modal,
                         const Settings& settings, const InputState& input,
                         const Palette& palette) {
    const bool overlay_open = modal.overlay.has_value();
    DrawContext c{s.canvas,
                  s.font_system,
                  s.ui_text_cache,
                  s.measure_cache,
                  frame,
                  std::string(ui_font_family(s.interface_font_override, settings.interface_font)),
                  s.scale,
                  palette,
                  modal.menu.has_value(),
                  overlay_open,
                  overlay_open && is_find_kind(modal.overlay->kind),
                  std::pair{input.mouse_x, input.mouse_y}};
    return c;
}

namespace {

ConfigSink config_sink(const AppProxy& proxy) {
    return [proxy](ConfigMessage m) {
        std::visit([&](auto&& x) { proxy.post(AppMessage{std::move(x)}); }, std::move(m));
    };
}

// Tells the window where the caret is, for the input method's candidates:
// the focused field's, else the active document's.
void update_ime_cursor_area(const Screen& screen, const FrameHits& frame, const ModalState& modal,
                            const Tabs& tabs, const Settings& settings) {
    if (!screen.window) return;
    auto round32 = [](double v) { return saturating_cast<int32_t>(std::round(v)); };
    switch (ime_target(modal)) {
        case ImeTarget::Field:
            if (const auto& bar = frame.field_caret) {
                screen.window->set_ime_cursor_area(PhysicalPosition{bar->x, bar->y}, 2.0,
                                                   double(bar->h) / screen.scale);
            }
            return;
        case ImeTarget::Document:
            if (auto caret = active_caret(tabs))
                screen.window->set_ime_cursor_area(
                    PhysicalPosition{round32(caret->x), round32(caret->y)}, 2.0,
                    double(settings.font_size) * 1.65);
            return;
        case ImeTarget::Nowhere:
            return;
    }
}

// The first frame with a size: start-up is measured and ends here, or the
// system fonts and the configuration start loading.
void first_frame_work(const AppServices& services, const Config& config, const Timers& timers,
                      bool measure_startup, LoopControl& loop, Instant frame_start) {
    if (measure_startup) {
        Instant end = now(services);
        Instant second = now(services);
        std::string line = startup_timing_line(end - timers.start_instant, second - frame_start);
        write_standard_output(line);
        loop.exit();
        return;
    }
    spawn(services, [proxy = services.proxy] { load_system_fonts_thread(proxy); });
    spawn(services, [storage = config.storage, post = config_sink(services.proxy)] {
        load_config_thread(storage, post);
    });
}

}  // namespace

void paint_frame(const App& app, DrawContext& c, const PreparedFrame& frame) {
    const FrameLayout& f = frame.layout;
    const Rect window{0, 0, f.width, f.height};
    fill_rect(c.canvas, window, frame.palette.bg);
    if (!f.focus) paint_menu_bar(app, c, f);
    if (f.tree_rect) paint_tree_panel(app, c, *f.tree_rect);
    if (f.outline_rect) paint_outline_panel(app, c, *f.outline_rect);
    for (const PaneLayout& pane : frame.panes) paint_pane(app, c, pane, f.focus);
    if (f.focus) {
        paint_focus_hint(c, f);
    } else {
        paint_splitter_handles(app, c);
        paint_status_bar(app, c, f);
    }
    paint_ime_preedit(app, c);
    paint_overlays(app, c, window, f.menu_height);
    paint_menu_popup(app, c, f.width, f.height);
    paint_tooltip(app, c);
    paint_tab_drag(app, c);
}

void redraw(App& app, LoopControl& loop) {
    const Instant frame_start = now(app.services);
    const std::optional<PreparedFrame> frame = prepare_frame(app);
    // A minimised window paints nothing; the first-frame work waits for a
    // frame with a visible size.
    if (!frame) return;
    DrawContext c = draw_context(app.screen, app.frame, app.modal, app.config.settings, app.input,
                                 frame->palette);
    Framebuffer& canvas = app.screen.canvas;
    if (!app.screen.redraw_asked) invalidate_recorded_frame(canvas);
    app.screen.redraw_asked = false;
    // Painted as a list of operations first; only the rows where it differs
    // from the last frame's are then drawn and presented.
    std::vector<std::jthread> filling = fill_fresh_target(canvas, frame->palette.bg);
    begin_recorded_frame(canvas);
    paint_frame(app, c, *frame);
    filling.clear();  // joined: the drawing below may touch the pixels
    finish_recorded_frame(canvas);

    // What needs the finished frame: it goes to the window, the input method
    // learns where the caret was drawn, the text cache is trimmed, and the
    // first frame (or the first one showing a restored tab) starts the
    // background loading or prints its timing.
    Effects fx;
    present_frame(app.screen, fx);
    apply_effects(app, fx);
    update_ime_cursor_area(app.screen, app.frame, app.modal, app.tabs, app.config.settings);
    trim_ui_text_cache(app.screen.ui_text_cache);
    if (!app.first_frame_done) {
        app.first_frame_done = true;
        first_frame_work(app.services, app.config, app.timers, app.measure_startup, loop,
                         frame_start);
    }
    note_restore_timing(app.args, app.tabs, app.timers, app.services, loop);
}

}  // namespace tsry
