#include "ui/messages/dialog_handlers.h"

#include "ui/app/app.h"

namespace tsry {

// Not handled yet: they come with the dialogs, searches and replace-all.
void handle(App&, LoopControl&, msg::FileDialogClosed) {}
void handle(App&, LoopControl&, msg::SearchResults) {}
void handle(App&, LoopControl&, msg::ReplaceAllDone) {}

void handle(App& app, LoopControl&, msg::Status m) {
    app.status = std::move(m.text);
}

}  // namespace tsry
