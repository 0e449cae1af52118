// links: tsry_config
// Feeds arbitrary text to the settings.toml and session.toml readers. Whatever
// they accept must write back to text that reads again as the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/config/session.h"
#include "core/config/settings.h"

namespace {

void check(bool cond) {
    if (!cond) std::abort();
}

void settings_round_trip(std::string_view text) {
    auto s = tsry::parse_settings(text);
    if (!s.ok()) return;
    std::string written = tsry::settings_to_toml(*s);
    auto back = tsry::parse_settings(written);
    check(back.ok());
    check(*back == *s);
}

void session_round_trip(std::string_view text) {
    auto s = tsry::parse_session(text);
    if (!s.ok()) return;
    auto written = tsry::session_to_toml(*s);
    check(written.ok());  // whatever was read is valid UTF-8
    auto back = tsry::parse_session(*written);
    check(back.ok());
    // Compare through the text: NaN widths and ratios never compare equal.
    auto again = tsry::session_to_toml(*back);
    check(again.ok() && *again == *written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    settings_round_trip(text);
    session_round_trip(text);
    return 0;
}
