// Building the App before the event loop runs: the Markdown worker, the
// configuration storage, the interface fonts, the default settings, one
// untitled document in the first pane, the start-up options.
#pragma once

#include <string>
#include <vector>

#include "ui/state/app.h"

namespace tsry {

App new_app(AppProxy proxy, Instant start_instant, std::vector<std::string> args,
            AppServices services);

}  // namespace tsry
