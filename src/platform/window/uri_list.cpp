/*
 * Turns a URI list into local file paths. parse_uri_list splits the list into lines and skips
 * blank and comment lines. local_path_of_uri keeps only file: URIs naming this host and
 * percent-decodes their path. Each remaining line yields exactly one entry, empty when it is not a
 * usable local path, so results stay aligned with the list's items.
 */
#include "platform/window/uri_list.h"

#include "base/ascii.h"

namespace tsry {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; a '%' without two hex digits stays as it is.
std::string percent_decoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string. Example: "%41" decodes to 'A', while "a%2" keeps
        // its '%'.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // Gives 0 to 255. "%00" yields a NUL byte, which local_path_of_uri then refuses.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

std::optional<std::string> local_path_of_uri(std::string_view uri, std::string_view hostname) {
    constexpr std::string_view kScheme = "file:";
    // The scheme is compared ignoring case, so "FILE:/tmp" is accepted.
    if (uri.size() < kScheme.size() || !equals_ascii_folded(uri.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        const bool here = host.empty() || equals_ascii_folded(host, "localhost") ||
                          (!hostname.empty() && equals_ascii_folded(host, ascii_lower(hostname)));
        if (!here) return std::nullopt;
        rest.remove_prefix(slash);
    }
    // Relative forms such as "file:tmp/a" are refused.
    if (!rest.starts_with('/')) return std::nullopt;
    std::string path = percent_decoded(rest);
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

std::vector<std::optional<std::string>> parse_uri_list(std::string_view list,
                                                       std::string_view hostname) {
    std::vector<std::optional<std::string>> items;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // The last line need not end in a newline. CRLF endings lose their '\r' below.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        items.push_back(local_path_of_uri(line, hostname));
    }
    return items;
}

}  // namespace tsry
