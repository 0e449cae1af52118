// Finding documents: by id, and the active tab's of the active pane.
#pragma once

#include <optional>

#include "ui/gui/ids.h"

namespace tsry {

struct Document;
struct Tabs;

// The active tab's document id of the active pane, if any.
std::optional<DocumentId> active_document_id(const Tabs& tabs);
// The same document, or null.
Document* active_document(Tabs& tabs);
const Document* active_document(const Tabs& tabs);
// The document with this id, or null.
Document* find_document(Tabs& tabs, DocumentId id);
const Document* find_document(const Tabs& tabs, DocumentId id);

}  // namespace tsry
