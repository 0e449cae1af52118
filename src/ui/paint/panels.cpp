// The folder tree and outline side panels. Only the rows that fit are laid
// out and drawn, however long the tree or the outline is.
#include "ui/paint/panels.h"

#include <algorithm>

#include "base/check.h"
#include "base/name_text.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "ui/documents/documents.h"
#include "ui/gui/rows.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/widgets.h"
#include "ui/state/app.h"

namespace tsry {

namespace {

// Paints the folder tree and outline side panels and keeps the tree's scroll in range.
// prepare_panels runs before painting: it records both panel rectangles in the frame's hits and
// clamps workspace.tree_scroll to the rows that fit, which paint_workspace_tree then reads
// unchanged. The tree panel shows either the open workspace's rows, built by tree_rows only for
// the scrolled window, or buttons to open something; the outline panel lists the active document's
// headings from outline_rows and highlights the one above the caret. Rows push hit actions, and
// each panel pushes its resize grip last.
int32_t at(int64_t v) {
    return clamp_coord(v);
}

std::string last_name(std::string_view path) {
    const RelativePath p = parse_relative_path(path);
    // Empty when the parsed path has no components.
    return p.names.empty() ? std::string() : name_text(p.names.back());
}

// The last component of an absolute folder ("" for "/"), taken apart the
// system's way ("\" separates on Windows).
std::string folder_name(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    // Trailing slashes are dropped first, keeping a lone "/"; the name is what lies below the
    // parent folder, e.g. "/a/notes/" gives "notes", and "" when no relative path results.
    const std::string path(folder);
    return name_text(relative_path_below(path, parent_folder(path)).value_or(""));
}

// A label centred horizontally in (x, width) and vertically in the band.
void draw_centred(DrawContext& c, std::string_view text, int64_t x, int64_t width, int64_t band_top,
                  int64_t band_height, float size, uint32_t colour) {
    const float w = text_width(c, text, size);
    // Text wider than the span starts at x instead of to its left.
    const int64_t shift = std::max<int64_t>(0, px_from_float((double(width) - w) / 2));
    draw_label_in_band(c, text, at(x + shift), at(band_top), band_height, extent_from_float(w),
                       size, colour);
}

void paint_no_workspace(const App& app, DrawContext& c, uint32_t width, int64_t top) {
    const Palette& p = c.palette;
    const int64_t x = len(c, kStyle.panel_text_inset);
    const uint32_t w = len_minus(width, len(c, 2 * kStyle.panel_text_inset));
    draw_label_in_band(c, "No folder open", at(x), at(top + len(c, 60)), len(c, 24), w, 13,
                       p.muted);
    struct Choice {
        std::string_view label;
        CommandKind kind;
        ButtonStyle style;
    };
    const Choice choices[] = {
        {"Open folder\u2026", CommandKind::OpenFolder, ButtonStyle::Accent},
        {"Open file\u2026", CommandKind::OpenFile, ButtonStyle::Bordered},
        {"Open recent\u2026", CommandKind::Recent, ButtonStyle::Plain},
    };
    // Open recent is offered only when there are recent folders; being last in choices, it is the
    // one dropped.
    const size_t shown = app.workspace.recent_folders.empty() ? 2 : 3;
    // Buttons start 96 units below the top, 32 tall at a 40-unit pitch.
    int64_t y = top + len(c, 60) + len(c, 36);
    for (size_t i = 0; i < shown; ++i) {
        draw_button(c, choices[i].label, Rect{at(x), at(y), w, len(c, 32)},
                    hit::RunCommand{choices[i].kind}, choices[i].style, kRegular,
                    LabelAlign::Centre);
        y += len(c, 40);
    }
}

void paint_folder_icon(DrawContext& c, int64_t ix, int64_t iy) {
    const uint32_t colour = mix(c.palette.muted, c.palette.accent, 0.45f, 0.55f);
    const uint32_t r = len(c, 2);
    // A small tab over a wider body, both in the muted colour mixed toward the accent.
    fill_rounded_rect(c.canvas, Rect{at(ix), at(iy + len(c, 1)), len(c, 6), len(c, 5)}, r, colour);
    fill_rounded_rect(c.canvas, Rect{at(ix), at(iy + len(c, 3)), len(c, 15), len(c, 10)}, r,
                      colour);
}

void paint_page_icon(DrawContext& c, int64_t ix, int64_t iy) {
    const Palette& p = c.palette;
    const uint32_t w = len(c, 11);
    const uint32_t h = len(c, 14);
    fill_rounded_rect(c.canvas, Rect{at(ix), at(iy), w, h}, len(c, 2), p.muted);
    fill_rounded_rect(c.canvas, Rect{at(ix + 1), at(iy + 1), len_minus(w, 2), len_minus(h, 2)},
                      len_minus(len(c, 2), 1), p.panel);
    for (int k = 0; k < 3; ++k)
        fill_rect(
            c.canvas,
            Rect{at(ix + len(c, 3)), at(iy + len(c, 4) + k * int64_t{len(c, 3)}), len(c, 5), 1},
            p.muted);
}

void paint_tree_row(const App& app, DrawContext& c, const TreeRow& row, Rect rr) {
    const Palette& p = c.palette;
    const int64_t h = rr.h;
    const auto& selected = app.workspace.selected_entry;
    // The selected entry's fill takes precedence over hover.
    if (selected && same_path(row.path, *selected)) {
        fill_rounded_rect(c.canvas, rr, len(c, kStyle.row_radius), selected_fill(p, p.panel));
    } else if (hovered(c, rr)) {
        fill_rounded_rect(c.canvas, rr, len(c, kStyle.row_radius), hover_fill(p, p.panel));
    }
    // Depth is capped at 2^20 before multiplying; at scale 1 depth 2 indents 8 + 2 · 14 = 36
    // pixels.
    const int64_t indent =
        int64_t{len(c, 8)} + int64_t(std::min<uint64_t>(row.depth, 1u << 20)) * int64_t{len(c, 14)};
    const int64_t ix = rr.x + indent + len(c, 18);
    const int64_t iy = rr.y + (h - int64_t{len(c, 14)}) / 2;
    if (row.is_dir) {
        const bool open = app.workspace.expanded_folders.count(row.path) != 0;
        // The disclosure arrow sits in a 14-unit column at the indent and points down while the
        // folder is expanded.
        draw_centred(c, open ? "\u25BE" : "\u25B8", rr.x + indent, len(c, 14), rr.y, h, 10,
                     p.muted);
        paint_folder_icon(c, ix, iy);
    } else {
        paint_page_icon(c, ix, iy);
    }
    const int64_t name_x = ix + len(c, 22);
    // Room for the name is what lies right of it less 6 units, raised to 10 when smaller than 11.
    int64_t space = int64_t{rr.x} + rr.w - name_x - len(c, 6);
    if (space < 11) space = 10;
    const std::string name = fit_text(c, last_name(row.path), float(space), 13);
    draw_label_in_band(c, name, at(name_x), rr.y, h, space, 13, p.text);
    push(c, rr, hit::TreeEntry{row.path, row.is_dir});
}

// Tree rows that fit below the panel's header, leaving room for the
// rename and delete buttons while an entry is selected. A scale so small
// that the row pitch rounds to 0 fits no row.
uint64_t tree_rows_fit(float scale, uint32_t content_height, bool has_selection) {
    const uint32_t row_h = scaled_len(kStyle.list_row_height, scale);
    const int64_t reserve = has_selection ? scaled_len(44, scale) : 0;
    const int64_t room = std::max<int64_t>(
        int64_t{content_height} - scaled_len(kStyle.tree_rows_top, scale) - reserve, 0);
    // E.g. 300 pixels of room with 28-pixel rows fits 10 rows; negative room counts as 0.
    return row_h == 0 ? 0 : uint64_t(room) / row_h;
}

// Every row the expanded tree shows.
uint64_t tree_row_count(const WorkspaceState& w) {
    // Counts from the root "." with no scroll.
    return tree_visible_rows(TreeView{w.folder_listings, w.expanded_folders, 0}, ".");
}

void paint_workspace_tree(const App& app, DrawContext& c, uint32_t width, int64_t top,
                          uint32_t content_height) {
    const Palette& p = c.palette;
    const int64_t tw = width;
    const int64_t button_y = top + len(c, kStyle.panel_title_top) + len(c, 2);
    // + Note and + Folder are aligned to the panel's right edge.
    draw_button(
        c, "+ Note", Rect{at(tw - len(c, 84) - len(c, 60)), at(button_y), len(c, 56), len(c, 24)},
        hit::RunCommand{CommandKind::CreateFile}, ButtonStyle::Plain, kRegular, LabelAlign::Centre);
    draw_button(c, "+ Folder", Rect{at(tw - len(c, 84)), at(button_y), len(c, 74), len(c, 24)},
                hit::RunCommand{CommandKind::CreateFolder}, ButtonStyle::Plain, kRegular,
                LabelAlign::Centre);

    const uint32_t bw = len_minus(width, len(c, 12));
    // workspace_root must be set here; paint_tree_panel only calls this when it is.
    const std::string label = "\u25BE  " + folder_name(*app.workspace.workspace_root);
    draw_button(c, fit_text(c, label, float(int64_t{bw} - len(c, 24)), 13, kBold),
                Rect{off(c, 6), at(top + len(c, 42)), bw, len(c, kStyle.panel_button_height)},
                hit::RunCommand{CommandKind::OpenFolder}, ButtonStyle::Plain, kBold,
                LabelAlign::Left);

    const WorkspaceState& w = app.workspace;
    const uint32_t row_h = len(c, kStyle.list_row_height);
    const int64_t r0 = top + len(c, kStyle.tree_rows_top);
    const bool has_selection = w.selected_entry.has_value();
    const uint64_t total = tree_row_count(w);
    const uint64_t fit = tree_rows_fit(c.scale, content_height, has_selection);
    // Kept within the rows that fit by prepare_panels.
    const uint64_t scroll = app.workspace.tree_scroll;

    if (total == 0) {
        draw_label_in_band(c, "No Markdown files yet", off(c, kStyle.panel_text_inset),
                           at(r0 + len(c, 6)), len(c, 24),
                           len_minus(width, len(c, 2 * kStyle.panel_text_inset)), 12, p.muted);
    }
    std::vector<TreeRow> rows;
    uint64_t counter = 0;
    const TreeView view{w.folder_listings, w.expanded_folders, scroll};
    // tree_rows builds only the window that starts at scroll, asking for at least one row even
    // when none fit.
    tree_rows(view, ".", 0, counter, rows, std::max<uint64_t>(fit, 1));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Rect rr{off(c, 6), at(r0 + int64_t(i) * row_h), bw, row_h};
        paint_tree_row(app, c, rows[i], rr);
    }

    if (has_selection) {
        // Rename and Delete sit 36 units above the panel bottom under a rule 6 units higher,
        // inside the 44 units tree_rows_fit reserves while an entry is selected.
        const int64_t y1 = top + content_height - len(c, 36);
        fill_rect(c.canvas, Rect{0, at(y1 - len(c, 6)), width, 1}, p.border);
        const uint32_t button_h = len(c, kStyle.panel_button_height);
        draw_button(c, "Rename", Rect{off(c, 10), at(y1), len(c, 80), button_h},
                    hit::RunCommand{CommandKind::RenameFile}, ButtonStyle::Bordered, kRegular,
                    LabelAlign::Centre);
        draw_button(c, "Delete", Rect{off(c, 98), at(y1), len(c, 80), button_h},
                    hit::RunCommand{CommandKind::DeleteFile}, ButtonStyle::Bordered, kRegular,
                    LabelAlign::Centre);
    }
}

// The heading with the greatest line not after the caret's line.
std::optional<uint64_t> current_heading(const Document& d) {
    const HeadingMap& headings = d.markdown.headings;
    const Rope& text = d.buffer.text;
    // The cursor is clamped to the text length before it is mapped to a line.
    const uint64_t line = text.char_to_line(std::min<uint64_t>(d.buffer.cursor, text.len_chars()));
    const size_t pos = headings.lower_bound_pos(line + 1);
    if (pos == 0) return std::nullopt;
    return headings.at_pos(pos - 1).first;
}

}  // namespace

void prepare_panels(FrameHits& frame, WorkspaceState& w, const FrameLayout& f) {
    frame.tree_rect = f.tree_rect;
    frame.outline_rect = f.outline_rect;
    // Without a tree panel or an open workspace the scroll is left untouched.
    if (!f.tree_rect || !w.workspace_root) return;
    const uint64_t total = tree_row_count(w);
    const uint64_t fit = tree_rows_fit(f.scale, f.tree_rect->h, w.selected_entry.has_value());
    uint64_t& scroll = w.tree_scroll;
    // E.g. 30 rows with 20 fitting cap the scroll at 10; when all rows fit it becomes 0.
    scroll = std::min(scroll, total > fit ? total - fit : 0);
}

void paint_tree_panel(const App& app, DrawContext& c, Rect panel) {
    const Palette& p = c.palette;
    const uint32_t tree_width = panel.w;
    const uint32_t content_height = panel.h;
    const int64_t top = panel.y;
    fill_rect(c.canvas, panel, p.panel);
    // 1-pixel rule along the panel's right edge.
    fill_rect(c.canvas, Rect{at(int64_t{tree_width} - 1), at(top), 1, content_height}, p.border);
    draw_label_in_band(c, "FOLDER", off(c, 10), at(top + len(c, kStyle.panel_title_top)),
                       len(c, kStyle.panel_title_height),
                       int64_t{tree_width} - 2 * int64_t{len(c, 10)}, 11, p.muted, kBold);
    if (app.workspace.workspace_root) {
        paint_workspace_tree(app, c, tree_width, top, content_height);
    } else {
        paint_no_workspace(app, c, tree_width, top);
    }
    // The grip straddles the right edge, half of it inside the panel.
    push(c,
         Rect{at(int64_t{tree_width} - len(c, kStyle.panel_grip / 2)), at(top),
              len(c, kStyle.panel_grip), content_height},
         hit::ResizeTree{});
}

void paint_outline_panel(const App& app, DrawContext& c, Rect panel) {
    const Palette& p = c.palette;
    const uint32_t outline_width = panel.w;
    const uint32_t content_height = panel.h;
    const int64_t top = panel.y;
    const int64_t x0 = panel.x;
    fill_rect(c.canvas, panel, p.panel);
    fill_rect(c.canvas, Rect{at(x0), at(top), 1, content_height}, p.border);
    draw_label_in_band(c, "OUTLINE", at(x0 + len(c, kStyle.panel_text_inset)),
                       at(top + len(c, kStyle.panel_title_top)), len(c, kStyle.panel_title_height),
                       int64_t{outline_width} - len(c, 30), 11, p.muted, kBold);

    const SplitPane* pane = find_pane(app.tabs.split_tree, app.tabs.active_pane);
    // With no active document only the title is drawn.
    if (!pane || pane->active >= pane->tabs.size()) return;
    const Document* d = find_document(app.tabs, pane->tabs[pane->active]);
    TSRY_CHECK(d != nullptr, "the active pane shows a document that does not exist");

    if (d->markdown.headings.empty()) {
        const Rect box{at(x0 + len(c, kStyle.panel_text_inset)), at(top + len(c, 46)),
                       len_minus(outline_width, len(c, 30)), len(c, 40)};
        // The hint is wrapped into a 40-unit-tall box by draw_ui_text, whose size is scaled here
        // rather than by a label helper.
        draw_ui_text(c.canvas, c.fonts, c.text_cache, c.family,
                     "Headings appear here. Start a line with # to make one.", box, 11.5f * c.scale,
                     p.muted, kRegular);
        return;
    }

    const std::optional<uint64_t> current = current_heading(*d);
    const uint32_t row_h = len(c, kStyle.list_row_height);
    const int64_t room = int64_t{content_height} - len(c, 50);
    // Rows fit below a 50-unit header; a zero row height or no room fits none.
    const size_t fit = row_h == 0 || room <= 0 ? 0 : size_t(room / row_h);
    const std::vector<OutlineRow> rows = outline_rows(d->markdown, app.workspace.outline_scroll,
                                                      app.workspace.collapsed_headings, fit);
    const int64_t row_x = x0 + len(c, 7);
    const uint32_t row_w = len_minus(outline_width, len(c, 14));
    for (size_t i = 0; i < rows.size(); ++i) {
        const OutlineRow& row = rows[i];
        // Rows start 42 units down, each 1 pixel shorter than the pitch.
        const Rect rr{at(row_x), at(top + len(c, 42) + int64_t(i) * row_h), row_w,
                      len_minus(row_h, 1)};
        // The optional compares unequal to every line when no heading is current.
        const bool is_current = current == row.line;
        if (is_current) {
            fill_rounded_rect(c.canvas, rr, len(c, kStyle.row_radius), selected_fill(p, p.panel));
        } else if (hovered(c, rr)) {
            fill_rounded_rect(c.canvas, rr, len(c, kStyle.row_radius), hover_fill(p, p.panel));
        }
        // Indents 10 units per level after the first; level 0 indents like level 1.
        const int64_t xl = row_x + int64_t(std::max<uint8_t>(row.level, 1) - 1) * len(c, 10);
        const Rect arrow{at(xl + len(c, 2)), rr.y, len(c, 18), rr.h};
        const bool collapsed = app.workspace.collapsed_headings.count(row.line) != 0;
        draw_centred(c, collapsed ? "\u25B8" : "\u25BE", arrow.x, arrow.w, rr.y, rr.h, 11, p.muted);
        const int64_t text_x = xl + len(c, 22);
        int64_t space = row_x + row_w - text_x;
        if (space < 11) space = 10;
        const uint8_t style = is_current ? kBold : kRegular;
        draw_label_in_band(c, fit_text(c, row.text, float(space), 12.5f, style), at(text_x), rr.y,
                           rr.h, space, 12.5f, is_current ? p.text : p.muted, style);
        // The row and its arrow push the same line, told apart by the second field: 0 for the row,
        // 1 for the arrow.
        push(c, rr, hit::OutlineEntry{row.line, 0});
        push(c, arrow, hit::OutlineEntry{row.line, 1});
    }
    push(c,
         Rect{at(x0 - len(c, kStyle.panel_grip / 2)), at(top), len(c, kStyle.panel_grip),
              content_height},
         hit::ResizeOutline{});
}

}  // namespace tsry
