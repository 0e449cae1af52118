// The recursive file-system watcher: watches a folder and every folder below
// it, and calls a handler on a thread of its own with the absolute paths that
// were created, modified or removed. Linux form: inotify
// (watcher_inotify.cpp); Windows form: ReadDirectoryChangesW
// (watcher_win32.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace tsry {

enum class WatchEventKind : uint8_t {
    Create,  // an item appeared (created, or moved in)
    Modify,  // contents or metadata changed
    Remove,  // an item disappeared (deleted, or moved away)
    Access,  // read or opened only
    Other,   // anything else the system reports
};

struct WatchEvent {
    WatchEventKind kind = WatchEventKind::Other;
    std::vector<std::string> paths;  // absolute paths the event is about
};

// A fault of the watcher itself: events were lost (queue overflow) or a
// folder could not be watched (watch limit reached).
struct WatchFailure {
    std::string message;
};

using WatchNotice = std::variant<WatchEvent, WatchFailure>;

// Called on the watcher's thread, once per notice, in order.
using WatchHandler = std::function<void(const WatchNotice&)>;

// A running watch. Destroying it stops the thread and releases every watch;
// the handler is not called after the destructor returns (unless the
// destructor runs on the watcher's own thread, inside the handler).
class RecursiveWatcher {
  public:
    virtual ~RecursiveWatcher() = default;
};

// Starts watching root (an existing absolute folder path) and all folders
// below it. Every folder that exists when this returns is watched already.
// Links to folders are not followed, and every folder is reached beneath
// root, so a folder swapped for a link meanwhile is not watched. Failure to
// start gives Other with the watcher's message.
Result<std::unique_ptr<RecursiveWatcher>> watch_recursively(const std::string& root,
                                                            WatchHandler handler);

// Watches the one folder relative_folder (plain names joined by "/", none
// of them a link; "" for root itself) beneath root, and none below it:
// changes of its own entries are reported, folders created in it are not
// watched. Costs one watch however much lies below the folder.
Result<std::unique_ptr<RecursiveWatcher>> watch_one_folder(const std::string& root,
                                                           std::string_view relative_folder,
                                                           WatchHandler handler);

}  // namespace tsry
