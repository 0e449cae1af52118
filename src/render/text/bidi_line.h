// Bidirectional text within one text line: whether a line needs the Unicode
// bidirectional algorithm at all, the embedding level of each of its
// characters (resolved by ICU's ubidi) and the visual order of one laid-out
// stretch of it (rules L1 and L2, applied per visual line after wrapping).
//
// Left-to-right text never reaches ICU: may_need_bidi is a byte scan that
// finds no candidate in it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

struct UBiDi;

namespace tsry {

// True when the line holds a character that can make the algorithm reorder
// anything: a letter or number of a right-to-left script (Hebrew to Arabic
// Extended-A, the Hebrew and Arabic presentation forms, the right-to-left
// blocks of the supplementary planes) or an explicit directional formatting
// character (RLM, the embeddings, overrides and isolates). A false positive
// costs only time.
bool may_need_bidi(std::string_view line);

// How rule L1 treats a character: trailing whitespace of a visual line and
// whitespace before a segment separator go back to the paragraph's level.
enum class BidiKind : uint8_t {
    Other,
    Space,      // whitespace, isolate marks and the characters that rule X9 removes
    Separator,  // a segment separator (tab)
};

// The resolved levels of one text line.
struct BidiLine {
    uint8_t paragraph = 0;        // paragraph level: 0 left-to-right, 1 right-to-left
    std::vector<uint8_t> levels;  // per byte of the line: its character's level
    std::vector<BidiKind> kinds;  // per byte of the line: its character's L1 kind
    // Scratch, kept for the next line: the line as ICU reads it, the unit
    // of each character's first byte, and a visual line's levels, kinds
    // and order.
    std::vector<char16_t> utf16;
    std::vector<uint32_t> unit_of;
    std::vector<uint8_t> run_levels;
    std::vector<BidiKind> run_kinds;
    std::vector<uint32_t> order;
};

// Resolves the line's levels; the paragraph direction comes from its first
// strong character (left-to-right when it has none), as a browser does for
// dir=auto. Each byte range of `isolated` (sorted, not overlapping) is laid
// out as an isolate with its own first-strong direction, and the bytes
// between them (separators) never count as whitespace for rule L1. False
// when ICU cannot (the line is then laid out left to right).
bool resolve_bidi_line(UBiDi* bidi, std::string_view line,
                       const std::vector<std::pair<uint32_t, uint32_t>>& isolated, BidiLine& out);

// The visual order of a stretch of items (glyphs of one visual line), given
// their levels in text order: rule L1 first lowers trailing whitespace and
// whitespace before a separator to the paragraph's level (in `levels`),
// then rule L2 reverses. `order` receives the item indices from left to
// right.
void visual_order(std::span<uint8_t> levels, std::span<const BidiKind> kinds, uint8_t paragraph,
                  std::vector<uint32_t>& order);

}  // namespace tsry
