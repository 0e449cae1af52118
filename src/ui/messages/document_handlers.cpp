#include "ui/messages/document_handlers.h"

#include "ui/app/app.h"

namespace tsry {

// Not handled yet: the load, save and disk-change messages come with opening
// and saving documents.
void handle(App&, LoopControl&, msg::DocumentWatchStarted) {}
void handle(App&, LoopControl&, msg::DocumentFileChanged) {}
void handle(App&, LoopControl&, msg::DocumentLoad) {}
void handle(App&, LoopControl&, msg::DocumentSaved) {}
void handle(App&, LoopControl&, msg::DiskVersion) {}

void handle(App& app, LoopControl&, MarkdownAnalyzed m) {
    // Kept only while it still describes the document's text.
    auto it = app.documents.find(m.document);
    if (it == app.documents.end()) return;
    Document& d = it->second;
    if (d.buffer.revision != m.revision || d.load_generation != m.load_generation) return;
    d.markdown = std::move(m.index);
}

}  // namespace tsry
