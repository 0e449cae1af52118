#include "ui/paint/frame.h"

#include <cstdio>
#include <cstring>

#include "core/config_threads/config_threads.h"
#include "ui/app/app.h"
#include "ui/documents/documents.h"
#include "ui/gui/palette.h"
#include "ui/overlay/search_results.h"
#include "ui/paint/chrome.h"
#include "ui/paint/menus.h"
#include "ui/paint/overlays.h"
#include "ui/paint/pane.h"
#include "ui/paint/panels.h"
#include "ui/paint/popups.h"
#include "ui/session/restore_timing.h"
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
    const Framebuffer& canvas = app.screen.canvas;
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

namespace {

ConfigSink config_sink(const AppProxy& proxy) {
    return [proxy](ConfigMessage m) {
        std::visit([&](auto&& x) { proxy.post(AppMessage{std::move(x)}); }, std::move(m));
    };
}

// The outline's scroll line and collapsed headings belong to the document
// they were made in: a new active document starts its outline afresh. The
// scroll line is kept on a heading that still exists.
void follow_active_document(App& app) {
    PanelState& p = app.panels;
    const std::optional<uint64_t> active = active_document_id(app);
    if (active != p.outline_document) {
        p.outline_document = active;
        p.outline_scroll = 0;
        p.collapsed_headings.clear();
    }
    const Document* d = active ? find_document(app, *active) : nullptr;
    if (!d || p.outline_scroll == 0) return;
    const HeadingMap& headings = d->markdown.headings;
    const size_t pos = headings.lower_bound_pos(p.outline_scroll + 1);
    p.outline_scroll = pos == 0 ? 0 : headings.at_pos(pos - 1).first;
}

// The canvas for this frame: the presenter's own pixels when it lets the
// frame paint there (no second window-sized buffer, no copy), else pixels
// of the canvas's own.
void size_canvas(App& app, PhysicalSize size) {
    Framebuffer& canvas = app.screen.canvas;
    if (Presenter* p = app.screen.surface.get()) {
        const PhysicalSize have = p->size();
        const bool sized = (have.width == size.width && have.height == size.height) ||
                           static_cast<bool>(p->resize(size.width, size.height));
        std::span<uint32_t> target = sized ? p->paint_target() : std::span<uint32_t>{};
        if (target.size() == size_t{size.width} * size.height) {
            if (canvas.in_place != target.data() || canvas.width != size.width ||
                canvas.height != size.height)
                paint_in_place(canvas, size.width, size.height, target);
            return;
        }
    }
    resize_framebuffer(canvas, size.width, size.height);
}

void first_frame_work(App& app, LoopControl& loop, Instant frame_start) {
    app.first_frame_done = true;
    if (app.measure_startup) {
        Instant end = now(app);
        Instant second = now(app);
        std::string line =
            startup_timing_line(end - app.timers.start_instant, second - frame_start);
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
        loop.exit();
        return;
    }
    spawn(app, [proxy = app.proxy] { load_system_fonts_thread(proxy); });
    spawn(app, [storage = app.config_storage, post = config_sink(app.proxy)] {
        load_config_thread(storage, post);
    });
}

}  // namespace

void redraw(App& app, LoopControl& loop) {
    const Instant frame_start = now(app);
    if (!app.screen.window) return;
    const PhysicalSize size = app.screen.window->inner_size();
    // A minimised window paints nothing; the first-frame work waits for a
    // frame with a visible size.
    if (size.width == 0 || size.height == 0) return;
    Screen& screen = app.screen;
    screen.scale = screen.scale_override ? *screen.scale_override
                                         : static_cast<float>(screen.window->scale_factor());
    size_canvas(app, size);
    begin_frame_hits(app.frame);

    const Palette palette = palette_for(app.settings);
    fill_rect(screen.canvas, Rect{0, 0, size.width, size.height}, palette.bg);
    DrawContext c = draw_context(app, palette);
    const bool focus = screen.window->is_fullscreen();
    const FrameLayout f = frame_layout(app, size.width, size.height, screen.scale, focus);
    app.frame.tree_rect.reset();
    app.frame.outline_rect.reset();
    follow_active_document(app);
    // Find rows of another document or an older text are searched again
    // before any pane shows them.
    refresh_find_if_stale(app);

    if (!focus) paint_menu_bar(app, c, f);
    if (f.tree_width > 0) {
        app.frame.tree_rect = Rect{0, clamp_coord(f.menu_height), f.tree_width, f.content_height};
        paint_tree_panel(app, c, f.tree_width, f.menu_height, f.content_height);
    }
    if (f.outline_width > 0) {
        app.frame.outline_rect =
            Rect{clamp_coord(int64_t{f.width} - f.outline_width), clamp_coord(f.menu_height),
                 f.outline_width, f.content_height};
        paint_outline_panel(app, c, f.outline_width, f.width, f.menu_height, f.content_height);
    }

    app.frame.splitters.clear();
    if (focus) {
        app.frame.pane_rects.push_back(PaneRect{app.active_pane, f.content});
    } else {
        layout_splits(app.split_tree, f.content, app.frame.pane_rects);
        std::vector<uint8_t> path;
        paint_splitters(app.split_tree, f.content, path, app.frame.splitters);
    }
    const std::vector<PaneRect> panes = app.frame.pane_rects;
    for (const PaneRect& p : panes) paint_pane(app, c, p.pane_id, p.rect, focus);

    if (focus) {
        paint_focus_hint(c, f);
    } else {
        paint_splitter_handles(app, c);
        paint_status_bar(app, c, f);
    }

    paint_ime_preedit(app, c);
    paint_overlays(app, c, Rect{0, 0, size.width, size.height}, f.menu_height);
    paint_menu_popup(app, c, size.width, size.height);
    paint_tooltip(app, c);
    paint_tab_drag(app, c);
    present_frame(app);
    update_ime_cursor_area(app);
    trim_ui_text_cache(screen.ui_text_cache);
    if (!app.first_frame_done) first_frame_work(app, loop, frame_start);
    note_restore_timing(app, loop);
}

}  // namespace tsry
