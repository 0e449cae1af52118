// Requests to the Markdown worker for a document's text.
#pragma once

#include <cstdint>

#include "ui/gui/ids.h"

namespace tsry {

struct App;

// How much of the text a request asks the worker to analyse again.
enum class AnalysisRange : uint8_t { LastEdit, WholeText };

// Sends the document's text to the Markdown worker: the whole text or the
// lines the last edit touched. Nothing for a missing document, nor for an
// edit of a document still loading (the load's end asks for the whole text);
// a request to a worker that has gone is dropped.
void request_analysis(App& app, DocumentId id, AnalysisRange range);

}  // namespace tsry
