#include "ui/app/config_files.h"

#include <fstream>
#include <sstream>

#include "core/base/utf8.h"
#include "ui/app/app.h"

namespace tsry {

std::optional<std::string> read_config_file(const App& app, std::string_view name) {
    std::ifstream in(app.config_folder + "/" + std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = std::move(ss).str();
    if (check_utf8(text).state != Utf8State::Complete) return std::nullopt;
    return text;
}

}  // namespace tsry
