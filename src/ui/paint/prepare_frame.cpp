// The frame's update step, before painting.
#include "ui/paint/prepare_frame.h"

#include <algorithm>

#include "ui/documents/documents.h"
#include "ui/overlay/search_results.h"
#include "ui/paint/overlays.h"
#include "ui/paint/panels.h"
#include "ui/paint/text_area.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

// The canvas for this frame: the presenter's own pixels when it lets the
// frame paint there (no second window-sized buffer, no copy), else pixels
// of the canvas's own.
void size_canvas(Screen& screen, PhysicalSize size) {
    Framebuffer& canvas = screen.canvas;
    if (Presenter* p = screen.surface.get()) {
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

// The outline's scroll line and collapsed headings belong to the document
// they were made in: a new active document starts its outline afresh. The
// scroll line is kept on a heading that still exists.
void follow_active_document(WorkspaceState& p, const Tabs& tabs) {
    const std::optional<DocumentId> active = active_document_id(tabs);
    if (active != p.outline_document) {
        p.outline_document = active;
        p.outline_scroll = 0;
        p.collapsed_headings.clear();
    }
    const Document* d = active ? find_document(tabs, *active) : nullptr;
    if (!d || p.outline_scroll == 0) return;
    const HeadingMap& headings = d->markdown.headings;
    const size_t pos = headings.lower_bound_pos(p.outline_scroll + 1);
    p.outline_scroll = pos == 0 ? 0 : headings.at_pos(pos - 1).first;
}

// The pane rectangles and splitters of the frame: in focus mode the active
// pane alone over the whole pane area.
void lay_out_split(FrameHits& frame, const Tabs& tabs, const FrameLayout& f) {
    frame.splitters.clear();
    if (f.focus) {
        frame.pane_rects.push_back(PaneRect{tabs.active_pane, f.content});
        return;
    }
    layout_splits(tabs.split_tree, f.content, frame.pane_rects);
    std::vector<uint8_t> path;
    paint_splitters(tabs.split_tree, f.content, path, frame.splitters);
}

// What painting reads of a text area's layout.
EditorView painted_view(const EditorView& v) {
    EditorView copy;
    copy.lines = v.lines;
    copy.find_ranges = v.find_ranges;
    copy.palette = v.palette;
    copy.layout_start = v.layout_start;
    copy.laid_out = v.laid_out;
    copy.rect = v.rect;
    return copy;
}

// Each pane's text laid out in pane order, as painting used to do it pane by
// pane: a document shown in two panes ends with the last one's layout, and
// the earlier pane keeps a copy of its own to paint from.
std::vector<PaneLayout> lay_out_panes(App& app, const FrameLayout& f, const Palette& palette) {
    std::vector<PaneLayout> panes;
    for (const PaneRect& r : app.frame.pane_rects)
        panes.push_back(pane_layout(app, r, f.scale, f.focus));
    for (auto it = panes.begin(); it != panes.end(); ++it) {
        if (!it->document) continue;
        Document& doc = app.tabs.documents.at(*it->document);
        lay_out_text_area(app.modal, app.config.settings, app.screen.font_system, doc, it->column,
                          it->strips.find > 0, palette, f.scale);
        const bool shown_again = std::any_of(it + 1, panes.end(), [&](const PaneLayout& later) {
            return later.document == it->document;
        });
        if (shown_again) it->own_view = painted_view(doc.view);
    }
    return panes;
}

}  // namespace

std::optional<PreparedFrame> prepare_frame(App& app) {
    if (!app.screen.window) return std::nullopt;
    const PhysicalSize size = app.screen.window->inner_size();
    if (size.width == 0 || size.height == 0) return std::nullopt;
    Screen& screen = app.screen;
    screen.scale = screen.scale_override ? *screen.scale_override
                                         : static_cast<float>(screen.window->scale_factor());
    size_canvas(screen, size);
    begin_frame_hits(app.frame);
    // Layouts made before this frame are no layouts of it: the Markdown
    // index may have changed since.
    for (auto& [id, doc] : app.tabs.documents) doc.view.laid_out_in_frame.reset();
    // Keys typed since the last frame are laid out once, here.
    settle_typed_views(app);

    PreparedFrame frame;
    frame.palette = palette_for(app.config.settings);
    const bool focus = screen.window->is_fullscreen();
    frame.layout = frame_layout(app, size.width, size.height, screen.scale, focus);
    const FrameLayout& f = frame.layout;
    prepare_panels(app.frame, app.workspace, f);
    follow_active_document(app.workspace, app.tabs);
    // Find rows of another document or an older text are searched again
    // before any pane shows them.
    Effects fx;
    ShellContext shell{app.tabs, app.workspace, app.modal, app.config, app.services, fx};
    refresh_find_if_stale(shell);
    apply_effects(app, fx);
    lay_out_split(app.frame, app.tabs, f);
    frame.panes = lay_out_panes(app, f, frame.palette);
    prepare_overlay(app.modal, f.scale, Rect{0, 0, f.width, f.height}, f.menu_height);
    return frame;
}

}  // namespace tsry
