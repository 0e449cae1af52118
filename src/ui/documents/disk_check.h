// Checking a document's file after an outside change. Writers that work in
// place fire several change events per save; the checks they cause run one
// at a time per document, with at most one more waiting, and only the result
// of the newest check started is applied, so an early read of a half-written
// file never replaces the text.
#pragma once

#include <cstdint>

#include "ui/gui/ids.h"

namespace tsry {

struct AppServices;
struct Tabs;

// Starts a check of the document's file, or marks one as waiting when a
// check already runs. Nothing for a missing document, one that is loading or
// saving, or one without a file.
void request_disk_check(Tabs& tabs, const AppServices& services, DocumentId id);

// Called with a check's result: true when it is to be applied (it is the
// newest check and no change came while it ran). Starts the waiting check.
bool finish_disk_check(Tabs& tabs, const AppServices& services, DocumentId id, uint64_t check);

}  // namespace tsry
