// The replace-all thread: the whole new text of a document, computed off the
// UI thread from a snapshot.
#pragma once

#include <cstdint>
#include <string>

#include "core/buffer/rope.h"
#include "ui/gui/ids.h"
#include "ui/state/app_message.h"

namespace tsry {

struct ReplaceAllJob {
    AppProxy proxy;
    std::string search;
    std::string replacement;
    Rope text;  // the snapshot searched
    DocumentId document{};
    uint64_t load_generation = 0;
    uint64_t revision = 0;
    bool match_case = false;
};

// Replaces every match in the snapshot and posts ReplaceAllDone with the
// whole new text, or with none when nothing matched (the text stays as it
// is: no undo step, nothing to save).
void replace_all_thread(const ReplaceAllJob& job);

}  // namespace tsry
