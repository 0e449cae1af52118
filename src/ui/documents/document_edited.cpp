#include "ui/documents/document_edited.h"

#include "ui/documents/analysis.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/editor/editor_view.h"
#include "ui/state/app.h"
#include "ui/state/session_deadline.h"
#include "ui/state/window_services.h"

namespace tsry {

void document_edited(App& app, DocumentId id) {
    arm_session_deadline(app);
    if (Document* doc = find_document(app, id)) {
        doc->last_edit = now(app);
        // The caret is looked for among the laid-out lines: lay them out
        // from the edited text first, as the next frame will, or a line just
        // added below the last one is taken for one off the screen and the
        // view jumps to put it at the top. The frame then reuses these lines.
        if (doc->view.laid_out) {
            layout_visible_lines(doc->view, doc->buffer, doc->markdown,
                                 editor_style(app.settings, app.screen.scale),
                                 app.screen.font_system, doc->view.rect);
        }
        ensure_cursor_visible(doc->view, doc->buffer);
    }
    request_analysis(app, id, AnalysisRange::LastEdit);
    app.status.clear();
    update_title(app);
    request_redraw(app);
}

}  // namespace tsry
