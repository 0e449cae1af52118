// Parsing TOML text with toml++ into a table, with errors as values in the
// form "TOML parse error at line L, column C: description".
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "core/config/tomlpp.h"

namespace tsry {

Result<toml::table, std::string> parse_toml_text(std::string_view text);

}  // namespace tsry
