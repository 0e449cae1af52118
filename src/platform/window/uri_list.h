// The text/uri-list of a drop from another program (RFC 2483): which of its
// items are files of this machine, and where.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsry {

// The path of a file: URI that names this machine: no host, "localhost" or
// this machine's host name (compared without case), percent escapes
// decoded. None for another host, another scheme, or a path that decodes
// to a NUL byte or to nothing.
std::optional<std::string> local_path_of_uri(std::string_view uri, std::string_view hostname);

// The list's items in order, one per URI line: its local path or none.
// Lines end in CR LF (a bare LF is taken too); empty lines and comments
// ("#") are no items.
std::vector<std::optional<std::string>> parse_uri_list(std::string_view list,
                                                       std::string_view hostname);

}  // namespace tsry
