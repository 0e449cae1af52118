// Handlers of the workspace messages: watch, changes, listings, scans, file
// operations and outside files.
#pragma once

#include "platform/window/window.h"
#include "ui/state/workspace_messages.h"

namespace tsry {

struct App;

void handle(App& app, LoopControl& loop, msg::WorkspaceWatchStarted m);
void handle(App& app, LoopControl& loop, msg::WorkspaceChanged m);
void handle(App& app, LoopControl& loop, msg::FolderListed m);
void handle(App& app, LoopControl& loop, msg::WorkspaceScanned m);
void handle(App& app, LoopControl& loop, msg::FileOperationDone m);
void handle(App& app, LoopControl& loop, msg::OutsideFileResolved m);

}  // namespace tsry
