// The clipboard client: made on first use and kept for the run.
#pragma once

#include <string>

#include "base/result.h"

namespace tsry {

struct AppServices;

// The clipboard's text, or the clipboard client's error text. An empty
// clipboard is a failure too, so a paste always has something to insert.
Result<std::string, std::string> clipboard_get_text(AppServices& services);
Status<std::string> clipboard_set_text(AppServices& services, std::string text);

}  // namespace tsry
