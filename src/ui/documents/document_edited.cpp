#include "ui/documents/document_edited.h"

#include "ui/app/app.h"
#include "ui/app/window_services.h"
#include "ui/documents/analysis.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/editor/editor_view.h"
#include "ui/session/session_deadline.h"

namespace tsry {

namespace {

// The caret is looked for among the laid-out lines: lay them out from the
// edited text first, as the next frame will, or a line just added below the
// last one is taken for one off the screen and the view jumps to put it at
// the top. The frame then reuses these lines.
void keep_caret_in_view(App& app, Document& doc) {
    doc.view.typed = false;
    if (doc.view.laid_out) {
        layout_visible_lines(doc.view, doc.buffer, doc.markdown,
                             editor_style(app.settings, app.screen.scale), app.screen.font_system,
                             doc.view.rect);
    }
    ensure_cursor_visible(doc.view, doc.buffer);
}

void edited(App& app, DocumentId id, bool typed) {
    arm_session_deadline(app);
    if (Document* doc = find_document(app, id)) {
        doc->last_edit = now(app);
        if (typed)
            doc->view.typed = true;
        else
            keep_caret_in_view(app, *doc);
    }
    request_analysis(app, id, AnalysisRange::LastEdit);
    app.status.clear();
    update_title(app);
    request_redraw(app);
}

}  // namespace

void document_edited(App& app, DocumentId id) {
    edited(app, id, false);
}

void document_typed(App& app, DocumentId id) {
    edited(app, id, true);
}

void settle_typed_view(App& app, Document& doc) {
    if (doc.view.typed) keep_caret_in_view(app, doc);
}

void settle_typed_views(App& app) {
    for (auto& [id, doc] : app.documents) settle_typed_view(app, doc);
}

}  // namespace tsry
