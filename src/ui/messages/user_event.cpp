#include "ui/messages/user_event.h"

#include "ui/app/app.h"
#include "ui/app/window_services.h"
#include "ui/documents/document_edited.h"
#include "ui/messages/config_handlers.h"
#include "ui/messages/dialog_handlers.h"
#include "ui/messages/document_handlers.h"
#include "ui/messages/workspace_handlers.h"

namespace tsry {

void user_event(App& app, LoopControl& loop, AppMessage message) {
    // The analysis of each typed key comes back while keys are still
    // queued; it reads no laid-out lines. Any other message may.
    if (!std::holds_alternative<MarkdownAnalyzed>(message)) settle_typed_views(app);
    // No fallback: a message kind without its handle overload does not compile.
    std::visit([&](auto& m) { handle(app, loop, std::move(m)); }, message);
    update_title(app);
    request_redraw(app);
}

}  // namespace tsry
