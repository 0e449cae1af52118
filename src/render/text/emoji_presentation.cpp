#include "render/text/emoji_presentation.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>

namespace tsry {
namespace {

// Symbols the interface draws (menus, settings, tab titles), sorted; none
// is an emoji by default. A test holds each answer to ICU's.
constexpr char32_t interface_symbols[] = {
    0x2502,  // │ text field caret
    0x25B8,  // ▸ menu path
    0x25BE,  // ▾ drop-down
    0x25CF,  // ● unsaved tab
    0x2713,  // ✓ checked menu item
};

}  // namespace

bool has_emoji_presentation(char32_t c) {
    if (std::binary_search(std::begin(interface_symbols), std::end(interface_symbols), c))
        return false;
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION);
}

}  // namespace tsry
