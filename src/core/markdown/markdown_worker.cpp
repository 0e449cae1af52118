// The Markdown worker thread.
#include "core/markdown/markdown_worker.h"

#include <unordered_map>
#include <utility>

#include "base/check.h"
#include "platform/threads/detached_thread.h"

namespace tsry {

void run_markdown_worker(AnalysisReceiver requests, PostAnalyzed post) {
    std::unordered_map<DocumentId, MarkdownIndex> indexes;
    while (std::optional<AnalysisRequest> req = requests.recv()) {
        // A request without text asks the worker to forget the document: its index is dropped and
        // nothing is posted back.
        if (!req->text) {
            indexes.erase(req->doc_id);
            continue;
        }
        // The map's operator[] creates an empty index the first time a document id is seen.
        MarkdownIndex& index = indexes[req->doc_id];
        uint64_t from = req->from_line;
        uint64_t to = req->to_line;
        if (index.lines.empty()) {
            from = 0;
            to = req->text->len_lines();
        }
        update_line_index(index, *req->text, from, to);
        // The posted index is a copy that shares storage with the one kept here, which later
        // requests go on updating.
        if (post) post(MarkdownAnalyzed{index, req->doc_id, req->load_generation, req->revision});
        // The snapshot goes with req at the end of this iteration.
    }
    indexes.clear();
    post = nullptr;
}

AnalysisSender start_markdown_worker(PostAnalyzed post) {
    auto [sender, receiver] = make_channel<AnalysisRequest>();
    bool started =
        start_detached_thread([receiver = std::move(receiver), post = std::move(post)]() mutable {
            run_markdown_worker(std::move(receiver), std::move(post));
        });
    // A thread that fails to start is treated as an invariant failure.
    if (!started) invariant_failed("cannot start the Markdown worker thread");
    return std::move(sender);
}

}  // namespace tsry
