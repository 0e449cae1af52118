// Watching the storage root: the watcher's notices become callbacks with
// paths relative to the root.
#pragma once

#include <string>

#include "core/storage/storage_backend.h"
#include "platform/watcher/watcher.h"

namespace tsry {

// Runs on the watcher's thread for each notice: events other than create,
// modify and remove are dropped; every path of an event that lies below
// canonical_root is passed to on_change relative to it ("/" separating its
// names), with the event's kind. The root itself, paths outside it, and
// names the path rules could not address (on Linux those holding "\") are
// skipped. A watcher failure (lost events, a folder it could not watch) is
// passed on as Missed.
void watch_event_filter(const std::string& canonical_root, const WatchCallback& on_change,
                        const WatchNotice& notice);

}  // namespace tsry
