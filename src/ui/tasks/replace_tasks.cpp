#include "ui/tasks/replace_tasks.h"

#include "core/workspace/text_search.h"

namespace tsry {

void replace_all_thread(const ReplaceAllJob& job) {
    std::string replaced =
        replace_all_text(job.text.to_string(), job.search, job.replacement, job.match_case);
    job.proxy.post(msg::ReplaceAllDone{Rope::from_text(replaced), job.document, job.load_generation,
                                       job.revision});
}

}  // namespace tsry
