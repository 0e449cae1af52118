#include "ui/messages/user_event.h"

#include "ui/messages/config_handlers.h"
#include "ui/messages/dialog_handlers.h"
#include "ui/messages/document_handlers.h"
#include "ui/messages/workspace_handlers.h"
#include "ui/state/app.h"
#include "ui/state/window_services.h"

namespace tsry {

void user_event(App& app, LoopControl& loop, AppMessage message) {
    // No fallback: a message kind without its handle overload does not compile.
    std::visit([&](auto& m) { handle(app, loop, std::move(m)); }, message);
    update_title(app);
    request_redraw(app);
}

}  // namespace tsry
