// Reading the configuration files that sit beside the program file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsry {

struct Config;

// The whole text of a file in the configuration folder, or none when it is
// missing, unreadable or not UTF-8.
std::optional<std::string> read_config_file(const Config& config, std::string_view name);

}  // namespace tsry
