// Names Linux refuses to a new item: a name is any bytes but "/" and zero.
#include "platform/files/item_name.h"

namespace tsry {

std::optional<std::string> refused_item_name(std::string_view name) {
    if (name.find('/') != std::string_view::npos) return "A name cannot hold \"/\".";
    if (name.find('\0') != std::string_view::npos) {
        return "A name cannot hold the character U+0000.";
    }
    return std::nullopt;
}

}  // namespace tsry
