// Presses on a text area: counting single, double and triple clicks,
// placing the caret or selecting a word or a line, Shift extending the
// selection, task boxes toggled by a click, and links opened with Ctrl.
#include <algorithm>
#include <chrono>

#include "core/editing/text_edits.h"
#include "core/editing/words.h"
#include "render/canvas/saturate.h"
#include "ui/editor/editor_navigation.h"
#include "ui/gui/shell_style.h"
#include "ui/input/mouse.h"
#include "ui/input/mouse_parts.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

constexpr auto kMultiClickTime = std::chrono::milliseconds(450);

// 1, 2, 3, 1, …: a press close in place and time to the last one counts on.
uint8_t count_click(InputState& in, Instant t, double x, double y) {
    // A clock that went backwards counts as no time passed.
    const auto elapsed = t > in.last_click_time ? t - in.last_click_time : Duration::zero();
    const bool near = std::abs(x - in.last_click_x) + std::abs(y - in.last_click_y) < 8;
    in.click_count = near && elapsed < kMultiClickTime ? in.click_count % 3 + 1 : 1;
    in.last_click_time = t;
    in.last_click_x = x;
    in.last_click_y = y;
    return in.click_count;
}

// Gives the keys back to the editor when the find bar had them.
void unfocus_find_bar(ModalState& modal) {
    if (modal.overlay && is_find_kind(modal.overlay->kind)) modal.overlay->has_focus = false;
}

std::optional<uint64_t> char_under(const Document& d, double x, double y) {
    return hit_test(d.view, static_cast<float>(x), static_cast<float>(y));
}

// A click within one character of a task box's mark (the character between
// its brackets) flips it. The layout may predate the last edit, so the
// brackets are checked in the text before anything is replaced.
bool toggle_task_box(EditContext& e, uint64_t c) {
    Document& d = e.doc;
    const Rope& text = d.buffer.text;
    const uint64_t n = text.len_chars();
    for (const LayoutLine& seg : d.view.lines) {
        for (const TaskBox& box : seg.styled.task_boxes) {
            const uint64_t mark = seg.first_char + box.source_char;
            if ((c > mark ? c - mark : mark - c) > 1) continue;
            if (mark == 0 || mark + 1 >= n) continue;
            if (text.char_at(mark - 1) != U'[' || text.char_at(mark + 1) != U']') continue;
            replace_range(d.buffer, mark, mark + 1, box.checked ? " " : "x");
            document_edited(e);
            return true;
        }
    }
    return false;
}

void select_at(Document& d, uint32_t modifiers, uint64_t c, uint8_t clicks) {
    TextBuffer& b = d.buffer;
    const Rope& text = b.text;
    const uint64_t n = text.len_chars();
    c = std::min(c, n);
    if (clicks == 2) {
        const CharRange word = word_range_at(text, c);
        b.anchor = word.start;
        b.cursor = word.end;
    } else if (clicks == 3) {
        const uint64_t line = text.char_to_line(c);
        b.anchor = text.line_to_char(line);
        b.cursor = line + 1 < text.len_lines() ? text.line_to_char(line + 1) : n;
    } else {
        b.cursor = c;
        if ((modifiers & kModShift) == 0) b.anchor = c;
    }
    clear_goal_x(d.view);
}

}  // namespace

bool over_text_area(const Tabs& tabs, const FrameHits& frame, float scale, double x, double y) {
    const auto pane_id = find_rect_containing(frame.pane_rects, x, y);
    if (!pane_id) return false;
    const SplitPane* pane = find_pane(tabs.split_tree, *pane_id);
    if (pane == nullptr || pane->active >= pane->tabs.size()) return false;
    const Document* d = find_document(tabs, pane->tabs[pane->active]);
    if (d == nullptr || !d->view.laid_out) return false;
    const double top = static_cast<double>(d->view.rect.y) - scaled_len(kStyle.text_margin, scale);
    return y >= top;
}

Document* pressed_document(Tabs& tabs, ModalState& modal, const FrameHits& frame, float scale,
                           double x, double y) {
    if (!over_text_area(tabs, frame, scale, x, y)) return nullptr;
    if (find_rect_containing(frame.pane_rects, x, y) != tabs.active_pane) return nullptr;
    unfocus_find_bar(modal);
    return active_document(tabs);
}

void click_in_text(ShellContext& s, InputState& input, const FrameHits& frame, float scale,
                   double x, double y) {
    Document* d = pressed_document(s.tabs, s.modal, frame, scale, x, y);
    if (d == nullptr) return;
    const uint8_t clicks = count_click(input, now(s.services), x, y);

    const auto c = char_under(*d, x, y);
    if (clicks == 1 && (input.modifiers & kModCtrl) && c &&
        follow_link_at(s.tabs, s.workspace, s.services, s.fx, *d, *c))
        return;
    if (!c) return;
    EditContext edit{*d, s.fx};
    if (clicks == 1 && toggle_task_box(edit, *c)) return;
    select_at(*d, input.modifiers, *c, clicks);
    input.drag = drag::SelectText{d->id};
}

void place_caret_at(Tabs& tabs, ModalState& modal, const FrameHits& frame, InputState& input,
                    float scale, double x, double y) {
    Document* d = pressed_document(tabs, modal, frame, scale, x, y);
    if (d == nullptr) return;
    // A right press is no click of a double or triple click.
    input.click_count = 0;
    if (const auto c = char_under(*d, x, y)) {
        d->buffer.cursor = d->buffer.anchor = std::min<uint64_t>(*c, d->buffer.text.len_chars());
        clear_goal_x(d->view);
    }
}

}  // namespace tsry
