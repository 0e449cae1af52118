// AppMessage: what background threads and watch callbacks post to the UI
// thread through the event-loop proxy. Each kind is handled in one place.
// Messages can be moved, not copied (some carry watch handles).
#pragma once

#include <variant>

#include "core/config_threads/config_messages.h"
#include "core/markdown/markdown_worker.h"
#include "platform/window/proxy.h"

namespace tsry {

using AppMessage =
    std::variant<msg::Status, MarkdownAnalyzed, msg::ConfigLoaded, msg::SettingsWatchStarted,
                 msg::SettingsFileChanged, msg::SettingsReloaded, msg::SessionSaved>;
using AppProxy = Proxy<AppMessage>;

}  // namespace tsry
