// Handlers of the document messages: load pieces, saves, disk changes,
// watches and analyses.
#pragma once

#include "platform/window/window.h"
#include "ui/state/document_messages.h"

namespace tsry {

struct App;

void handle(App& app, LoopControl& loop, msg::DocumentWatchStarted m);
void handle(App& app, LoopControl& loop, msg::DocumentFileChanged m);
void handle(App& app, LoopControl& loop, msg::DocumentLoad m);
void handle(App& app, LoopControl& loop, msg::DocumentSaved m);
void handle(App& app, LoopControl& loop, MarkdownAnalyzed m);
void handle(App& app, LoopControl& loop, msg::DiskVersion m);

}  // namespace tsry
