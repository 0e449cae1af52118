#include "ui/documents/analysis.h"

#include "ui/documents/documents.h"
#include "ui/state/app.h"

namespace tsry {

void request_analysis(App& app, DocumentId id, AnalysisRange range) {
    const Document* doc = find_document(app, id);
    if (doc == nullptr) return;
    const bool full = range == AnalysisRange::WholeText;
    // An edit while the text still streams in is left for the full request
    // at the end of the load: the worker would otherwise analyse the part
    // loaded so far, and then again for every later key, with lines that
    // the load appended and the edit's range does not tell of.
    if (!full && is_loading(*doc)) return;
    const TextBuffer& buf = doc->buffer;
    AnalysisRequest r;
    r.from_line = full ? 0 : buf.changed_from;
    r.to_line = full ? buf.text.len_lines() : buf.changed_to;
    r.doc_id = id;
    r.load_generation = doc->load_generation;
    r.revision = buf.revision;
    r.text = buf.text;  // a snapshot: shares the rope's storage
    app.markdown_requests.send(std::move(r));
}

}  // namespace tsry
