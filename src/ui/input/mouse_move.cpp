// Pointer moves: a drag in progress follows the pointer (selection, panel
// widths, scrollbar thumb, split ratio); without one the hovered region is
// tracked for the tooltip and the pointer shape, and moving along the menu
// bar with a bar menu open switches menus.
#include <algorithm>

#include "base/overloaded.h"
#include "render/canvas/saturate.h"
#include "ui/commands/menus.h"
#include "ui/editor/editor_navigation.h"
#include "ui/gui/shell_style.h"
#include "ui/input/mouse.h"
#include "ui/input/mouse_parts.h"
#include "ui/input/pointer_shape.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

// Panel widths are logical pixels; the pointer is in canvas pixels.
float frame_scale(float scale) {
    return scale > 0 ? scale : 1.0f;
}

// One handler per drag kind: the drag follows the pointer.
void apply_drag(Tabs& tabs, const drag::SelectText& d, double x, double y) {
    Document* doc = find_document(tabs, d.document);
    if (doc == nullptr || !doc->view.laid_out) return;
    EditorView& v = doc->view;
    // Past an edge the view scrolls by two lines per move.
    if (y < v.rect.y)
        scroll_by_lines(v, doc->buffer, -2);
    else if (y >= rect_bottom(v.rect))
        scroll_by_lines(v, doc->buffer, 2);
    if (const auto c = hit_test(v, static_cast<float>(x), static_cast<float>(y))) {
        doc->buffer.cursor = std::min<uint64_t>(*c, doc->buffer.text.len_chars());
        clear_goal_x(v);
    }
}

void apply_tree_width(PanelState& panels, const FrameHits& frame, float scale, double x) {
    const double left = frame.tree_rect ? frame.tree_rect->x : 0;
    panels.tree_width = std::clamp(static_cast<float>((x - left) / frame_scale(scale)),
                                   kStyle.panel_min_width, kStyle.panel_max_width);
}

void apply_outline_width(PanelState& panels, const Screen& screen, double x) {
    if (!screen.window) return;
    const double width = screen.window->inner_size().width;
    panels.outline_width = std::clamp(static_cast<float>((width - x) / frame_scale(screen.scale)),
                                      kStyle.panel_min_width, kStyle.panel_max_width);
}

void apply_drag(Tabs& tabs, const FrameHits& frame, const drag::SplitRatio& d, double x, double y) {
    if (d.index >= frame.splitters.size()) return;
    const SplitterHandle& h = frame.splitters[d.index];
    SplitTree* node = &tabs.split_tree;
    for (uint8_t step : h.path) {
        auto* split = std::get_if<SplitPair>(&node->node);
        if (split == nullptr) return;
        node = step == 0 ? split->first.get() : split->second.get();
    }
    auto* split = std::get_if<SplitPair>(&node->node);
    if (split == nullptr) return;
    const Rect b = h.bounds;
    const double start = split->down ? b.y : b.x;
    const double size = std::max<double>(split->down ? b.h : b.w, 1);
    const double pointer = split->down ? y : x;
    split->ratio = static_cast<float>(std::clamp((pointer - start) / size, 0.15, 0.85));
}

// With a bar menu open, the pointer on another title opens that menu. The
// titles lie under the menu's catcher, so every region is looked at.
void follow_menu_bar(ModalState& modal, const FrameHits& frame, Effects& fx, double x, double y) {
    if (!modal.menu) return;
    const auto* bar = std::get_if<BarMenu>(&modal.menu->origin);
    if (bar == nullptr) return;
    for (auto it = frame.hit_regions.rbegin(); it != frame.hit_regions.rend(); ++it) {
        const auto* title = std::get_if<chrome::MenuTitle>(&it->action);
        if (title == nullptr || !rect_contains(it->rect, x, y)) continue;
        if (title->menu != bar->index && title->menu < menu_bar().size()) {
            OpenMenu menu;
            menu.origin = BarMenu{static_cast<uint8_t>(title->menu)};
            menu.items = menu_bar()[title->menu].items;
            menu.x = it->rect.x;
            menu.y = clamp_coord(rect_bottom(it->rect));
            modal.menu = menu;
            fx.redraw = true;
        }
        return;
    }
}

}  // namespace

void scroll_thumb_to(Tabs& tabs, DocumentId document, double y) {
    Document* doc = find_document(tabs, document);
    if (doc == nullptr || !doc->view.laid_out) return;
    const Rect r = doc->view.rect;
    const double height = std::max<double>(r.h, 1);
    const double fraction = std::clamp((y - r.y) / height, 0.0, 1.0);
    const Rope& text = doc->buffer.text;
    const auto target = static_cast<uint64_t>(fraction * static_cast<double>(text.len_chars()));
    const uint64_t line_start = text.line_to_char(text.char_to_line(target));
    // Inside a very long line the view starts at the place itself.
    doc->view.layout_start = target - line_start < 513 ? line_start : target;
}

void follow_drag(Tabs& tabs, PanelState& panels, const FrameHits& frame, const Screen& screen,
                 const InputState& input, Effects& fx) {
    if (!input.drag) return;
    const double x = input.mouse_x, y = input.mouse_y;
    // No fallback: a drag kind without its handler does not compile.
    std::visit(
        overloaded{
            [&](const drag::SelectText& d) { apply_drag(tabs, d, x, y); },
            // A dragged tab lands on release; the frame shows where.
            [](const drag::MoveTab&) {},
            [&](const drag::TreeWidth&) { apply_tree_width(panels, frame, screen.scale, x); },
            [&](const drag::OutlineWidth&) { apply_outline_width(panels, screen, x); },
            [&](const drag::ScrollThumb& d) { scroll_thumb_to(tabs, d.document, y); },
            [&](const drag::SplitRatio& d) { apply_drag(tabs, frame, d, x, y); },
        },
        *input.drag);
    fx.redraw = true;
}

void track_hover(const Tabs& tabs, ModalState& modal, FrameHits& frame, Screen& screen,
                 Timers& timers, const AppServices& services, Effects& fx, double x, double y) {
    follow_menu_bar(modal, frame, fx, x, y);

    // The hovered region, for the tooltip and the pointer's shape.
    const auto& regions = frame.hit_regions;
    const HitRegion* top = region_at(regions, x, y);
    std::optional<size_t> now_hovered;
    if (top != nullptr) now_hovered = static_cast<size_t>(top - regions.data());
    const bool text = over_text_area(tabs, frame, screen.scale, x, y) && !mouse_modal(modal);
    if (now_hovered == frame.hovered_region) {
        // Without a region the pointer may still cross into a text area.
        if (!now_hovered) update_cursor_icon(screen, frame, text);
        return;
    }
    frame.hovered_region = now_hovered;
    timers.hover_start = now(services);
    update_cursor_icon(screen, frame, text);
    fx.redraw = true;
}

}  // namespace tsry
