// Display cells: how many columns of a monospace grid a text takes, as a
// terminal counts them. East Asian Wide and Fullwidth characters and emoji
// take two, combining marks, format characters and controls none, the rest
// one. Table rows pad their cells by it, so that a column of CJK or emoji
// lines up with one of Latin letters.
#pragma once

#include <cstdint>
#include <string_view>

namespace tsry {

// Counts the cells of a text character by character. A character may join
// the one before it: U+FE0F turns a text-style symbol into a two-cell emoji,
// a character after U+200D (a ZWJ sequence), a skin-tone modifier after an
// emoji and the second regional indicator of a flag take no cells of their
// own.
class CellCounter {
  public:
    void add(char32_t c);
    uint64_t cells() const { return cells_; }

  private:
    uint64_t cells_ = 0;
    char32_t prev_ = 0;       // the character before (an emoji's base, past what joined it)
    uint8_t prev_cells_ = 0;  // cells that character takes
    bool open_flag_ = false;  // an odd regional indicator waits for its pair
};

// Cells of a UTF-8 text (invalid bytes count as U+FFFD).
uint64_t display_cells(std::string_view utf8);

}  // namespace tsry
