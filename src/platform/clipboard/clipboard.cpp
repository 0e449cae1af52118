/*
 * Builds the status-line text for clipboard failures the system cannot name.
 */
#include "platform/clipboard/clipboard.h"

namespace tsry {

std::string clipboard_unknown_error(std::string_view description) {
    return "Unknown error while interacting with the clipboard: " + std::string(description);
}

}  // namespace tsry
