/*
 * After an edit, re-arms the session deadline, stamps the edit time and keeps the caret in view
 * when the document is found, then requests analysis, clears the status, updates the title and
 * redraws.
 */
#include "ui/app/app.h"
#include "ui/app/window_services.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/window_events.h"
#include "ui/tasks/analysis.h"

namespace tsry {

void document_edited(App& app, uint64_t id) {
    arm_session_deadline(app);
    if (Document* doc = find_document(app, id)) {
        doc->last_edit = now(app);
        ensure_cursor_visible(doc->view, doc->buffer);
    }
    request_analysis(app, id, false);
    app.status.clear();
    update_title(app);
    request_redraw(app);
}

}  // namespace tsry
