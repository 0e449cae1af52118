#include "ui/state/effects.h"

#include <algorithm>
#include <chrono>

#include "ui/editor/editor_navigation.h"
#include "ui/editor/editor_view.h"
#include "ui/state/app.h"
#include "ui/state/tabs.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

constexpr auto kSessionDelay = std::chrono::seconds(3);

void merge_request(Effects& fx, DocumentId id, AnalysisRange range) {
    for (auto& [doc, asked] : fx.analysis) {
        if (doc != id) continue;
        asked = std::max(asked, range);
        return;
    }
    fx.analysis.emplace_back(id, range);
}

void send_analysis(const Tabs& tabs, AnalysisSender& worker, DocumentId id, AnalysisRange range) {
    const Document* doc = find_document(tabs, id);
    if (doc == nullptr) return;
    const bool full = range == AnalysisRange::WholeText;
    // An edit while the text still streams in is left for the full request
    // at the end of the load: the worker would otherwise analyse the part
    // loaded so far, and then again for every later key, with lines that
    // the load appended and the edit's range does not tell of.
    if (!full && is_loading(*doc)) return;
    const TextBuffer& buf = doc->buffer;
    AnalysisRequest r;
    r.from_line = full ? 0 : buf.changed_from;
    r.to_line = full ? buf.text.len_lines() : buf.changed_to;
    r.doc_id = id;
    r.load_generation = doc->load_generation;
    r.revision = buf.revision;
    r.text = buf.text;  // a snapshot: shares the rope's storage
    // A worker that has gone drops the request.
    worker.send(std::move(r));
}

// The edit's time starts the autosave clock; the caret is looked for among
// the laid-out lines: they are laid out from the edited text first, as the
// next frame will, or a line just added below the last one is taken for one
// off the screen and the view jumps to put it at the top. The frame then
// reuses these lines.
void keep_caret_in_view(App& app, Document& doc) {
    doc.view.typed = false;
    if (doc.view.laid_out) {
        layout_visible_lines(doc.view, doc.buffer, doc.markdown,
                             editor_style(app.config.settings, app.screen.scale),
                             app.screen.font_system, doc.view.rect);
    }
    ensure_cursor_visible(doc.view, doc.buffer);
}

void finish_edit(App& app, Document& doc, bool typed) {
    doc.last_edit = now(app.services);
    if (typed)
        doc.view.typed = true;
    else
        keep_caret_in_view(app, doc);
}

}  // namespace

void set_status(Effects& fx, std::string text) {
    fx.status = std::move(text);
}

void document_edited(Effects& fx, DocumentId id) {
    // A second edit before the request goes out: the last edit's range
    // would miss the first one's lines.
    const bool again = std::find(fx.edited.begin(), fx.edited.end(), id) != fx.edited.end();
    if (!again) fx.edited.push_back(id);
    merge_request(fx, id, again ? AnalysisRange::WholeText : AnalysisRange::LastEdit);
    fx.session = true;
    fx.status = std::string();
    fx.title = true;
    fx.redraw = true;
}

void document_edited(EditContext& edit) {
    document_edited(edit.fx, edit.doc.id);
}

void document_typed(EditContext& edit) {
    const DocumentId id = edit.doc.id;
    const bool edited_before =
        std::find(edit.fx.edited.begin(), edit.fx.edited.end(), id) != edit.fx.edited.end();
    document_edited(edit.fx, id);
    if (!edited_before) edit.fx.typed.push_back(id);
}

void settle_typed_views(App& app) {
    for (auto& [id, doc] : app.tabs.documents)
        if (doc.view.typed) keep_caret_in_view(app, doc);
}

void request_analysis(Effects& fx, DocumentId id, AnalysisRange range) {
    merge_request(fx, id, range);
}

void write_session(Effects& fx, SessionSave kind) {
    if (!fx.session_write || kind == SessionSave::Exit) fx.session_write = kind;
}

void apply_effects(App& app, Effects& fx) {
    for (DocumentId id : fx.edited) {
        const bool typed = std::find(fx.typed.begin(), fx.typed.end(), id) != fx.typed.end();
        if (Document* doc = find_document(app.tabs, id)) finish_edit(app, *doc, typed);
    }
    for (const auto& [id, range] : fx.analysis)
        send_analysis(app.tabs, app.services.markdown_requests, id, range);
    if (fx.status) app.status = std::move(*fx.status);
    if (fx.relayout) {
        app.screen.ui_text_cache.clear();
        for (auto& [id, doc] : app.tabs.documents) clear_layout_cache(doc.view);
    }
    if (fx.theme) apply_window_theme(app.screen, app.config.settings);
    if (fx.session && !app.timers.session_deadline)
        app.timers.session_deadline = now(app.services) + kSessionDelay;
    if (fx.title) update_title(app.screen, app.tabs);
    if (fx.redraw) request_redraw(app.screen);
    Effects left;
    left.session_write = fx.session_write;
    left.commands = std::move(fx.commands);
    fx = std::move(left);
}

}  // namespace tsry
