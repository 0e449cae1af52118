/*
 * Computes the replace-all text off the UI thread and posts it with the snapshot's document, load
 * generation and revision.
 */
#include "ui/tasks/replace_tasks.h"

#include "core/workspace/text_search.h"

namespace tsry {

void replace_all_thread(const ReplaceAllJob& job) {
    msg::ReplaceAllDone done{std::nullopt, job.document, job.load_generation, job.revision};
    // A probe for a single match avoids building a new rope when nothing matches, and leaves text
    // unset.
    if (!find_in_rope(job.text, job.search, job.match_case, 1).empty()) {
        done.text = Rope::from_text(
            replace_all_text(job.text.to_string(), job.search, job.replacement, job.match_case));
    }
    job.proxy.post(std::move(done));
}

}  // namespace tsry
