// Finding documents: by id, and the active tab's of the active pane.
#pragma once

#include <optional>

#include "ui/gui/ids.h"

namespace tsry {

struct App;
struct Document;

// The active tab's document id of the active pane, if any.
std::optional<DocumentId> active_document_id(const App& app);
// The same document, or null.
Document* active_document(App& app);
const Document* active_document(const App& app);
// The document with this id, or null.
Document* find_document(App& app, DocumentId id);
const Document* find_document(const App& app, DocumentId id);

}  // namespace tsry
