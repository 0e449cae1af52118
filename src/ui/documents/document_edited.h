// What follows every edit of a document, wherever the edit came from (keys,
// commands, the mouse, the input method, a replace).
#pragma once

#include <cstdint>

#include "ui/gui/ids.h"

namespace tsry {

struct App;

// Bookkeeping after every edit of a document: session deadline, autosave
// clock, caret kept in view, analysis of the edited lines, status cleared.
void document_edited(App& app, DocumentId id);

}  // namespace tsry
