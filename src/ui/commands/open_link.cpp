#include "base/ascii.h"
#include "base/utf8.h"
#include "ui/commands/commands.h"
#include "ui/state/services.h"

namespace tsry {
namespace {

bool has_opened_scheme(std::string_view url) {
    std::string lower = ascii_lower(url);
    std::string_view l = lower;
    return l.starts_with("http://") || l.starts_with("https://") || l.starts_with("mailto:");
}

// No control character (C0, DEL or C1) anywhere; bytes that are not UTF-8
// are refused as well, since the opener would receive something else.
bool printable(std::string_view url) {
    if (check_utf8(url).state != Utf8State::Complete) return false;
    for (size_t off = 0; off < url.size();) {
        char32_t c = utf8_decode(url, off);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    }
    return true;
}

}  // namespace

bool open_link(const AppServices& services, std::string_view url) {
    if (!has_opened_scheme(url) || !printable(url)) return false;
    return services.open_url && services.open_url(std::string(url));
}

}  // namespace tsry
