// Reading a Session from a parsed TOML document (for callers that already
// hold the document; parse_session in session.h takes the text).
#pragma once

#include <string>

#include "base/result.h"
#include "core/config/session.h"
#include "core/config/tomlpp.h"

namespace tsry {

// Every top-level key may be missing; a nested record that is incomplete or
// mistyped, or a split table without exactly one of Pane or Split, fails the
// whole read. Splits nested deeper than kMaxSplitDepth are folded (see
// kMaxSplitDepth).
Result<Session, std::string> session_from_toml(const toml::table& doc);

}  // namespace tsry
