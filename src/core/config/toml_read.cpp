// toml++ parsing with errors as values. toml++ reports syntax errors by
// throwing toml::parse_error; it is caught here, at the only call site, so no
// exception leaves the config library.
#include "core/config/toml_read.h"

namespace tsry {

Result<toml::table, std::string> parse_toml_text(std::string_view text) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& e) {
        const auto& where = e.source().begin;
        std::string msg = "TOML parse error at line " + std::to_string(where.line) + ", column " +
                          std::to_string(where.column) + ": ";
        msg += e.description();
        return Err{std::move(msg)};
    }
}

}  // namespace tsry
