// The Markdown worker: one long-lived thread that keeps a MarkdownIndex per
// open document, updates it from each AnalysisRequest's text snapshot and
// posts a copy back as MarkdownAnalyzed.
//
// Requests are handled strictly in the order they were sent; the thread ends
// when the last sender of its channel is dropped, after the request in hand.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/channel.h"
#include "base/document_id.h"
#include "core/buffer/rope.h"
#include "core/markdown/markdown_index.h"

namespace tsry {

struct AnalysisRequest {
    uint64_t from_line = 0;        // first changed line, or 0 for a full analysis
    uint64_t to_line = 0;          // one past the last changed line, or the line count
    DocumentId doc_id{};           // the document's id
    uint64_t load_generation = 0;  // the document's load generation at the request
    uint64_t revision = 0;         // the buffer's revision at the request
    std::optional<Rope> text;      // snapshot of the whole text; absent: forget the document
};

// The worker's answer to one request with text.
struct MarkdownAnalyzed {
    MarkdownIndex index;           // a copy of the updated index (shares storage)
    DocumentId document{};         // doc_id of the request
    uint64_t load_generation = 0;  // load_generation of the request
    uint64_t revision = 0;         // revision of the request
};

using AnalysisSender = Sender<AnalysisRequest>;
using AnalysisReceiver = Receiver<AnalysisRequest>;

// Posts a message to the UI thread; drops it silently when the event loop is
// gone. Called on the worker thread.
using PostAnalyzed = std::function<void(MarkdownAnalyzed)>;

// The worker loop: runs on the calling thread until the channel closes, then
// drops every index and `post`.
void run_markdown_worker(AnalysisReceiver requests, PostAnalyzed post);

// Starts the worker on a detached thread and returns the sending end of its
// channel; the thread ends once that sender and all its copies are dropped.
AnalysisSender start_markdown_worker(PostAnalyzed post);

}  // namespace tsry
