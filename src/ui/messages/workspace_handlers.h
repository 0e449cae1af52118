// Handlers of the workspace messages: watch, changes, listings, scans, file
// operations and outside files.
#pragma once

#include "ui/state/workspace_messages.h"

namespace tsry {

struct AppServices;
struct Effects;
struct ShellContext;
struct Tabs;
struct WorkspaceState;

void handle(WorkspaceState& workspace, msg::WorkspaceWatchStarted m);
void handle(Tabs& tabs, WorkspaceState& workspace, const AppServices& services,
            msg::WorkspaceChanged m);
void handle(WorkspaceState& workspace, const AppServices& services, Effects& fx,
            msg::FolderListed m);
void handle(ShellContext& c, msg::WorkspaceScanned m);
void handle(ShellContext& c, msg::FileOperationDone m);
void handle(ShellContext& c, msg::OutsideFileResolved m);

}  // namespace tsry
