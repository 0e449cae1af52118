/*
 * Compares a found text with the query: unequal lengths never match, otherwise bytes compare
 * exactly or with ASCII letters lowered.
 */
#include "ui/overlay/text_matches.h"

#include "base/ascii.h"

namespace tsry {

bool text_matches(bool case_sensitive, std::string_view text, std::string_view s) {
    if (text.size() != s.size()) return false;
    if (case_sensitive) return text == s;
    for (size_t i = 0; i < text.size(); ++i)
        if (ascii_lower(text[i]) != ascii_lower(s[i])) return false;
    return true;
}

}  // namespace tsry
