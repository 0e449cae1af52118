// The clipboard on X11, the Linux build's system clipboard.
#pragma once

#include <memory>

#include "platform/clipboard/clipboard.h"

namespace tsry {

// The CLIPBOARD selection of the X server named by DISPLAY, on connections
// and a serving thread of the client's own. Without a reachable X server
// every call fails with kClipboardUnsupported.
std::unique_ptr<Clipboard> make_x11_clipboard();

}  // namespace tsry
