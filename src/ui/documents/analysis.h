// Requests to the Markdown worker for a document's text.
#pragma once

#include <cstdint>

namespace tsry {

struct App;

// Sends the document's text to the Markdown worker: the whole text (full) or
// the lines the last edit touched. Nothing for a missing document; a request
// to a worker that has gone is dropped.
void request_analysis(App& app, uint64_t id, bool full);

}  // namespace tsry
