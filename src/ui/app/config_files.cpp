/*
 * Reads a named file from the configuration storage, blocking; none without storage or when
 * loading fails.
 */
#include "ui/app/config_files.h"

#include "ui/state/app.h"

namespace tsry {

std::optional<std::string> read_config_file(const Config& config, std::string_view name) {
    if (!config.storage) return std::nullopt;
    auto text = load_blocking(*config.storage, name);
    if (!text) return std::nullopt;
    return text->to_string();
}

}  // namespace tsry
