// Display cells from ICU's East_Asian_Width, Emoji_Presentation and general
// category; Latin, Greek and the other characters below U+0300 are answered
// without a look at ICU's tables.
#include "base/display_cells.h"

#include <unicode/uchar.h>

#include "base/utf8.h"

namespace tsry {
namespace {

bool has(char32_t c, UProperty p) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), p) != 0;
}

bool regional_indicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

bool skin_tone(char32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

// Cells of a character standing alone.
uint8_t own_cells(char32_t c) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR ||
        type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR || type == U_CONTROL_CHAR)
        return 0;
    // Hangul vowels and final consonants that join a leading consonant.
    if ((c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF)) return 0;
    const int width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) return 2;
    return has(c, UCHAR_EMOJI_PRESENTATION) ? 2 : 1;
}

}  // namespace

void CellCounter::add(char32_t c) {
    const char32_t prev = prev_;
    const uint8_t prev_cells = prev_cells_;
    prev_ = c;
    if (c < 0x300) {
        open_flag_ = false;
        prev_cells_ = (c < 0x20 || (c >= 0x7F && c < 0xA0)) ? 0 : 1;
        cells_ += prev_cells_;
        return;
    }
    // Characters that make the one before an emoji keep that one as the
    // character before: "❤" U+FE0F U+200D "🔥" is one emoji of two cells.
    const bool joins_emoji = (c == 0xFE0F && prev_cells == 1 && has(prev, UCHAR_EMOJI)) ||
                             (skin_tone(c) && has(prev, UCHAR_EMOJI_MODIFIER_BASE));
    if (joins_emoji) {
        if (prev_cells < 2) cells_ += 2 - prev_cells;
        prev_ = prev;
        prev_cells_ = 2;
        return;
    }
    uint8_t cells = 0;
    if (regional_indicator(c)) {
        cells = open_flag_ ? 0 : 2;
        open_flag_ = !open_flag_;
    } else {
        open_flag_ = false;
        if (prev == 0x200D && has(c, UCHAR_EXTENDED_PICTOGRAPHIC))
            cells = 0;  // the rest of a ZWJ sequence
        else
            cells = own_cells(c);
    }
    prev_cells_ = cells;
    cells_ += cells;
}

uint64_t display_cells(std::string_view utf8) {
    CellCounter counter;
    size_t off = 0;
    while (off < utf8.size()) counter.add(utf8_decode_lossy(utf8, off));
    return counter.cells();
}

}  // namespace tsry
