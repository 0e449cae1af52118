// What follows every edit of a document, wherever the edit came from (keys,
// commands, the mouse, the input method, a replace).
#pragma once

#include <cstdint>

#include "ui/gui/ids.h"

namespace tsry {

struct App;
struct Document;

// Bookkeeping after every edit of a document: session deadline, autosave
// clock, caret kept in view, analysis of the edited lines, status cleared.
void document_edited(App& app, DocumentId id);

// The same after a typed key (a character, Enter, Backspace, Delete), except
// that the caret is kept in view later: keys queued up on a busy machine are
// then laid out once before the next frame, not once per key. Until then
// the view's lines are those of the text before the keys; whatever reads
// them first settles the typed views.
void document_typed(App& app, DocumentId id);

// Lays out the views that keys were typed into since their last layout and
// keeps their carets in view, as document_edited does at once.
void settle_typed_views(App& app);
void settle_typed_view(App& app, Document& doc);

}  // namespace tsry
