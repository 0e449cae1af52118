// The clipboard seam: Unicode text to and from the system clipboard. The
// system's client serves the program (Linux: the X11 CLIPBOARD selection,
// clipboard_x11.h; Windows: clipboard_win32.cpp); tests of the shell use a
// double. A failure is a value carrying one of the texts below.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tsry {

// What a failed clipboard call says, as the status line shows it.
inline constexpr std::string_view kClipboardEmpty =
    "The clipboard contents were not available in the requested format or the clipboard is "
    "empty.";
inline constexpr std::string_view kClipboardUnsupported =
    "The selected clipboard is not supported with the current system configuration.";
inline constexpr std::string_view kClipboardHeld =
    "The native clipboard is not accessible due to being held by another party.";
inline constexpr std::string_view kClipboardNotConverted =
    "The image or the text that was about the be transferred to/from the clipboard could not be "
    "converted to the appropriate format.";

// "Unknown error while interacting with the clipboard: " and the system's words.
std::string clipboard_unknown_error(std::string_view description);

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // The clipboard's text, valid UTF-8 and never empty: an empty clipboard
    // is the kClipboardEmpty failure.
    virtual Result<std::string, std::string> get_text() = 0;
    // Puts the text on the clipboard. Taken by value: a large copy is handed
    // over, not copied again.
    virtual Status<std::string> set_text(std::string text) = 0;
};

// The system's clipboard client.
std::unique_ptr<Clipboard> make_system_clipboard();

}  // namespace tsry
