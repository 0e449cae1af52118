// ICU-backed character classes.
#include "base/unicode.h"

#include <unicode/uchar.h>

namespace tsry {

bool is_letter_or_number(char32_t c) {
    // U_GET_GC_MASK gives a one-bit mask for the character's general category, which is tested
    // against the letter and number masks.
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

char32_t to_lower(char32_t c) {
    // A one-to-one mapping, so characters with no single-character lowercase come back unchanged.
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

char32_t to_upper(char32_t c) {
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

}  // namespace tsry
