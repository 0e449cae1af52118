// The App's clipboard: made on first use and kept for the run.
#pragma once

#include <string>

#include "base/result.h"

namespace tsry {

struct App;

// The clipboard's text, or the clipboard client's error text. An empty
// clipboard is a failure too, so a paste always has something to insert.
Result<std::string, std::string> clipboard_get_text(App& app);
Status<std::string> clipboard_set_text(App& app, std::string text);

}  // namespace tsry
