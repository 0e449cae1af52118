// Handlers of the document messages: load pieces, saves, disk changes,
// watches and analyses.
#pragma once

#include "ui/state/document_messages.h"

namespace tsry {

struct AppServices;
struct Effects;
struct ShellContext;
struct Tabs;

void handle(Tabs& tabs, msg::DocumentWatchStarted m);
void handle(Tabs& tabs, const AppServices& services, msg::DocumentFileChanged m);
void handle(Tabs& tabs, Effects& fx, msg::DocumentLoad m);
// A successful save may finish the step an unsaved-changes dialog waits for.
void handle(ShellContext& c, msg::DocumentSaved m);
void handle(Tabs& tabs, const AppServices& services, MarkdownAnalyzed m);
void handle(Tabs& tabs, const AppServices& services, Effects& fx, msg::DiskVersion m);

}  // namespace tsry
