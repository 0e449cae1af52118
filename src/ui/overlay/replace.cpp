// Find and replace: the selected match at once, every match on a thread.
#include "ui/overlay/replace.h"

#include "base/utf8.h"
#include "core/editing/text_edits.h"
#include "ui/documents/documents.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/search_results.h"
#include "ui/overlay/text_matches.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/set_message.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/tasks/replace_tasks.h"

namespace tsry {
namespace {

constexpr std::string_view kLoading =
    "Replacing is disabled until the complete UTF-8 file has loaded.";

// Every match of a 100 MB note is rebuilt into a whole new text: one such
// thread per document is plenty (a held Ctrl+Enter repeats the request).
void replace_all(const AppServices& services, Effects& fx, Document& d, const Overlay& o) {
    if (d.replacing_all) return;
    d.replacing_all = true;
    ReplaceAllJob job{services.proxy, o.query,           o.replacement,     d.buffer.text,
                      d.id,           d.load_generation, d.buffer.revision, o.match_case};
    spawn(services, [job = std::move(job)] { replace_all_thread(job); });
    set_status(fx, std::string(kReplacingAll));
}

// The selected row's match, when it is still the find text in this text.
const act::SearchHit* current_match(const ModalState& modal, const Tabs& tabs, const Document& d,
                                    const Overlay& o) {
    // Rows found in another document or an older text point elsewhere now
    // (rows no search produced, generation 0, are taken as they are).
    if (o.search_generation != 0 && !find_rows_current(modal, tabs)) return nullptr;
    const auto* hit = std::get_if<act::SearchHit>(&o.items[o.selected].action);
    const Rope& text = d.buffer.text;
    if (hit->end > text.len_chars() || hit->start > hit->end) return nullptr;
    if (!text_matches(o.match_case, text.slice_string(hit->start, hit->end), o.query))
        return nullptr;
    return hit;
}

void replace_current(ShellContext& c, Document& d) {
    Overlay& o = *c.modal.overlay;
    if (o.selected >= o.items.size() ||
        !std::holds_alternative<act::SearchHit>(o.items[o.selected].action)) {
        set_message(c.modal, c.fx, "Pick a match from the list first.");
        return;
    }
    const act::SearchHit* hit = current_match(c.modal, c.tabs, d, o);
    if (hit == nullptr) {
        set_message(c.modal, c.fx, "The match changed. Search refreshed; try again.");
        refresh_overlay(c);
        return;
    }
    const uint64_t start = hit->start;
    replace_range(d.buffer, start, hit->end, o.replacement);
    document_edited(c.fx, d.id);
    refresh_overlay(c);
    // The next match is the first one after the inserted text, never one
    // inside it (replacing "a" by "aa" must not find its own "a" again).
    if (c.modal.overlay) {
        Overlay& after = *c.modal.overlay;
        after.select_from =
            SelectAfterReplace{after.search_generation, start + utf8_char_count(after.replacement)};
    }
}

}  // namespace

uint64_t first_match_from(const std::vector<OverlayEntry>& rows, uint64_t from) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (const auto* hit = std::get_if<act::SearchHit>(&rows[i].action))
            if (hit->start >= from) return i;
    return rows.empty() ? 0 : rows.size() - 1;
}

void replace_action(ShellContext& c, ReplaceScope scope) {
    if (!c.modal.overlay || !is_kind<ov::FindReplace>(c.modal.overlay->kind)) return;
    const Overlay& o = *c.modal.overlay;
    if (o.query.empty()) {
        set_message(c.modal, c.fx, "Enter text to find before replacing.");
        c.fx.redraw = true;
        return;
    }
    Document* d = active_document(c.tabs);
    if (d == nullptr) return;
    // Only part of the file is in the buffer: a replace-all would write the
    // shorter text over the whole note once the rest had come in.
    if (!has_whole_text(*d)) {
        set_status(c.fx, std::string(kLoading));
    } else if (scope == ReplaceScope::All) {
        replace_all(c.services, c.fx, *d, o);
    } else {
        replace_current(c, *d);
    }
    c.fx.redraw = true;
}

}  // namespace tsry
