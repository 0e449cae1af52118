#include "ui/messages/workspace_handlers.h"

#include "ui/app/app.h"

namespace tsry {

// Not handled yet: they come with the workspace in the shell.
void handle(App&, LoopControl&, msg::WorkspaceWatchStarted) {}
void handle(App&, LoopControl&, msg::WorkspaceChanged) {}
void handle(App&, LoopControl&, msg::FolderListed) {}
void handle(App&, LoopControl&, msg::WorkspaceScanned) {}
void handle(App&, LoopControl&, msg::FileOperationDone) {}
void handle(App&, LoopControl&, msg::OutsideFileResolved) {}

}  // namespace tsry
