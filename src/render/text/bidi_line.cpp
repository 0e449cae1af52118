// Bidirectional text within one text line: the scan that lets left-to-right
// text skip the algorithm, level resolution through ICU, and rules L1-L2.
#include "render/text/bidi_line.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/utf8.h"

namespace tsry {
namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Paragraph separators inside a text line (CR, the information separators,
// NEL, PS) are laid out as invisible characters on that line; ICU would
// start a new paragraph at each, so it reads them as spaces.
bool paragraph_separator(char32_t c) {
    return c == '\r' || c == '\n' || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2029;
}

BidiKind kind_of(char32_t c) {
    if (paragraph_separator(c)) return BidiKind::Separator;
    switch (u_charDirection(static_cast<UChar32>(c))) {
        case U_SEGMENT_SEPARATOR:
            return BidiKind::Separator;
        case U_WHITE_SPACE_NEUTRAL:
        case U_BOUNDARY_NEUTRAL:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE:
            return BidiKind::Space;
        default:
            return BidiKind::Other;
    }
}

void append_utf16(std::vector<char16_t>& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

bool may_need_bidi(std::string_view line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        // ASCII eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080u) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char b = p[i];
        // Every candidate's first byte is 0xD6 or above; ASCII, Latin, Greek
        // and Cyrillic pass here.
        if (b < 0xD6) continue;
        const unsigned char b1 = i + 1 < n ? p[i + 1] : 0;
        const unsigned char b2 = i + 2 < n ? p[i + 2] : 0;
        switch (b) {
            case 0xD6:  // U+0590-U+05BF
                if (b1 >= 0x90) return true;
                break;
            case 0xD7:
            case 0xD8:
            case 0xD9:
            case 0xDA:
            case 0xDB:
            case 0xDC:
            case 0xDD:
            case 0xDE:
            case 0xDF:  // U+05C0-U+07FF
                return true;
            case 0xE0:  // U+0800-U+08FF
                if (b1 >= 0xA0 && b1 <= 0xA3) return true;
                break;
            case 0xE2:  // RLM; LRE, RLE, PDF, LRO, RLO; LRI, RLI, FSI, PDI
                if (b1 == 0x80 && (b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE))) return true;
                if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return true;
                break;
            case 0xEF:  // U+FB00-U+FDFF, U+FE40-U+FEFF
                if ((b1 >= 0xAC && b1 <= 0xB7) || (b1 >= 0xB9 && b1 <= 0xBB)) return true;
                break;
            case 0xF0:  // U+10800-U+10FFF, U+1E800-U+1EFFF
                if ((b1 == 0x90 || b1 == 0x9E) && b2 >= 0xA0) return true;
                break;
            default:
                break;
        }
    }
    return false;
}

bool resolve_bidi_line(UBiDi* bidi, std::string_view line,
                       const std::vector<std::pair<uint32_t, uint32_t>>& isolated, BidiLine& out) {
    if (!bidi) return false;
    std::vector<char16_t>& u = out.utf16;
    u.clear();
    out.levels.assign(line.size(), 0);
    out.kinds.assign(line.size(), BidiKind::Other);
    // First pass: the UTF-16 text, with an FSI before and a PDI after each
    // isolated range; each character's first byte notes where its unit is.
    std::vector<uint32_t>& unit_of = out.unit_of;
    unit_of.assign(line.size(), 0);
    size_t iso = 0;
    bool open = false;
    size_t off = 0;
    while (off < line.size()) {
        if (open && off >= isolated[iso].second) {
            u.push_back(kPopDirectionalIsolate);
            open = false;
            ++iso;
        }
        while (!open && iso < isolated.size() && isolated[iso].second <= off) ++iso;
        if (!open && iso < isolated.size() && isolated[iso].first <= off) {
            u.push_back(kFirstStrongIsolate);
            open = true;
        }
        const size_t start = off;
        const char32_t c = utf8_decode_lossy(line, off);
        unit_of[start] = static_cast<uint32_t>(u.size());
        // A separator (a table's border) reads as a neutral "|", never as
        // whitespace that rule L1 would hang at the end of the line: the
        // padding of a row's last cell stays in that cell.
        const bool separator = !isolated.empty() && !open;
        std::fill(out.kinds.begin() + static_cast<ptrdiff_t>(start),
                  out.kinds.begin() + static_cast<ptrdiff_t>(off),
                  separator ? BidiKind::Other : kind_of(c));
        append_utf16(u, separator ? char32_t{'|'} : paragraph_separator(c) ? char32_t{' '} : c);
    }
    if (open) u.push_back(kPopDirectionalIsolate);

    UErrorCode err = U_ZERO_ERROR;
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                  UBIDI_DEFAULT_LTR, nullptr, &err);
    if (U_FAILURE(err)) return false;
    const UBiDiLevel* levels = ubidi_getLevels(bidi, &err);
    if (U_FAILURE(err) || !levels) return false;
    out.paragraph = ubidi_getParaLevel(bidi) & 1;
    // Second pass: every byte of a character takes the level of its unit.
    off = 0;
    while (off < line.size()) {
        const size_t start = off;
        utf8_decode_lossy(line, off);
        std::fill(out.levels.begin() + static_cast<ptrdiff_t>(start),
                  out.levels.begin() + static_cast<ptrdiff_t>(off), levels[unit_of[start]]);
    }
    return true;
}

void visual_order(std::span<uint8_t> levels, std::span<const BidiKind> kinds, uint8_t paragraph,
                  std::vector<uint32_t>& order) {
    const size_t n = levels.size();
    // L1: separators, whitespace before them and whitespace at the end of
    // the visual line take the paragraph's level.
    bool trailing = true;
    for (size_t i = n; i-- > 0;) {
        if (kinds[i] == BidiKind::Separator) {
            levels[i] = paragraph;
            trailing = true;
        } else if (kinds[i] == BidiKind::Space) {
            if (trailing) levels[i] = paragraph;
        } else {
            trailing = false;
        }
    }
    // L2: from the highest level down to the lowest odd one, reverse every
    // maximal stretch at that level or above.
    order.resize(n);
    std::iota(order.begin(), order.end(), 0u);
    if (n == 0) return;
    const auto [lo_it, hi_it] = std::minmax_element(levels.begin(), levels.end());
    const int lowest_odd = *lo_it | 1;
    for (int level = *hi_it; level >= lowest_odd; --level) {
        size_t i = 0;
        while (i < n) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < n && levels[order[j]] >= level) ++j;
            std::reverse(order.begin() + static_cast<ptrdiff_t>(i),
                         order.begin() + static_cast<ptrdiff_t>(j));
            i = j;
        }
    }
}

}  // namespace tsry
