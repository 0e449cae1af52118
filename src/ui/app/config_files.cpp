#include "ui/app/config_files.h"

#include "ui/state/app.h"

namespace tsry {

std::optional<std::string> read_config_file(const App& app, std::string_view name) {
    if (!app.config_storage) return std::nullopt;
    auto text = load_blocking(*app.config_storage, name);
    if (!text) return std::nullopt;
    return text->to_string();
}

}  // namespace tsry
