// Building and incrementally updating the Markdown line index.
#include "core/markdown/markdown_index.h"

#include <string_view>
#include <utility>
#include <vector>

#include "base/check.h"

namespace tsry {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Decodes the valid UTF-8 sequence of s that starts at byte i.
char32_t decode_at(std::string_view s, size_t i, size_t& len) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        len = 1;
        return b;
    }
    len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < len && i + k < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

// s without white space at either end.
std::string_view trim(std::string_view s) {
    size_t len = 0;
    while (!s.empty() && is_white_space(decode_at(s, 0, len))) s.remove_prefix(len);
    while (!s.empty()) {
        size_t start = s.size() - 1;
        while (start > 0 && is_continuation(static_cast<unsigned char>(s[start]))) --start;
        if (!is_white_space(decode_at(s, start, len))) break;
        s.remove_suffix(s.size() - start);
    }
    return s;
}

bool is_blank(std::string_view s) {
    return trim(s).empty();
}

// Heading text: trimmed, then every trailing '#' removed, then trimmed again.
std::string heading_text(std::string_view rest) {
    rest = trim(rest);
    while (!rest.empty() && rest.back() == '#') rest.remove_suffix(1);
    return std::string(trim(rest));
}

// Walks the lines of the text from one line on, analysing each and
// collecting the new records and headings, until the early stop.
struct Walk {
    uint64_t line = 0;                                  // the line being read
    uint64_t to = 0;                                    // lines from here on may stop the walk
    bool may_stop = false;                              // the index was not empty on entry
    std::optional<Fence> state;                         // fence state before `line`
    PersistentVector<LineInfo> old;                     // the records to compare with
    PersistentVector<LineInfo>::const_iterator old_at;  // old record of `line`
    PersistentVector<LineInfo>::Builder records;        // new records from the first line on
    std::vector<HeadingMap::Entry> headings;            // new headings, in line order
    std::array<std::vector<LevelMap::Entry>, 6> levels;
    bool stopped = false;

    LineTextWriter cur{kLineInfoBytes};  // text of the line being read, at most kLineInfoChars
    uint64_t cur_chars = 0;

    // Appends the part of seg that still fits in the line's kept characters.
    void take(std::string_view seg) {
        if (cur_chars >= kLineInfoChars) return;
        uint64_t room = kLineInfoChars - cur_chars;
        if (seg.size() <= room) {
            uint64_t chars = 0;
            for (char b : seg) chars += !is_continuation(static_cast<unsigned char>(b));
            cur.append(seg);
            cur_chars += chars;
            return;
        }
        size_t k = 0;
        uint64_t chars = 0;
        while (k < seg.size() && chars < room) {
            unsigned char b = static_cast<unsigned char>(seg[k]);
            k += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            ++chars;
        }
        cur.append(seg.substr(0, k));
        cur_chars += chars;
    }

    // Finishes the current line; false when the walk stops before it.
    bool finish_line() {
        LineInfo info = analyse_line(cur.seal(), state);
        cur_chars = 0;
        if (may_stop && line >= to && info == *old_at) {
            stopped = true;
            return false;
        }
        if (std::optional<Heading> heading = info.heading()) {
            levels[heading->level - 1].emplace_back(line, heading->text);
            headings.emplace_back(line, std::move(*heading));
        }
        state = info.fence_out();
        records.push_back(std::move(info));
        ++line;
        if (may_stop) ++old_at;
        return true;
    }
};

// Byte length of the line break starting at s[q], or 0 when none starts there.
size_t break_len(std::string_view s, size_t q) {
    unsigned char b = static_cast<unsigned char>(s[q]);
    if (b >= 0x0A && b <= 0x0D) return b == 0x0D && q + 1 < s.size() && s[q + 1] == '\n' ? 2 : 1;
    if (b == 0xC2) return q + 1 < s.size() && static_cast<unsigned char>(s[q + 1]) == 0x85 ? 2 : 0;
    if (b == 0xE2 && q + 2 < s.size() && static_cast<unsigned char>(s[q + 1]) == 0x80) {
        unsigned char c = static_cast<unsigned char>(s[q + 2]);
        return c == 0xA8 || c == 0xA9 ? 3 : 0;
    }
    return 0;
}

// Moves the heading keys from `from` on after the line count changed by
// delta, keeping the level maps in step.
void shift_headings(MarkdownIndex& index, uint64_t from, int64_t delta) {
    uint64_t dropped_to = delta < 0 ? from + static_cast<uint64_t>(-delta) : 0;  // inclusive
    std::vector<HeadingMap::Entry> tail;
    std::array<std::vector<LevelMap::Entry>, 6> levels;
    for (auto it = index.headings.lower_bound(from); it != index.headings.end(); ++it) {
        uint64_t k = it->first;
        if (delta < 0 && k <= dropped_to) continue;
        int64_t moved = static_cast<int64_t>(k) + delta;
        uint64_t key = moved < 0 ? 0 : static_cast<uint64_t>(moved);
        tail.emplace_back(key, it->second);
        levels[it->second.level - 1].emplace_back(key, it->second.text);
    }
    index.headings.replace_tail(from, std::move(tail));
    for (size_t l = 0; l < 6; ++l) index.by_level[l].replace_tail(from, std::move(levels[l]));
}

}  // namespace

LevelMaps new_index_maps() {
    return LevelMaps{};
}

uint16_t pack_fence(const std::optional<Fence>& fence) {
    if (!fence) return 0;
    TSRY_CHECK(fence->len < (1u << 14), "fence run too long to pack");
    return static_cast<uint16_t>(fence->len << 2 | (fence->ch == '~' ? 2 : 0) | 1);
}

std::optional<Fence> unpack_fence(uint16_t bits) {
    if (bits == 0) return std::nullopt;
    return Fence{(bits & 2) ? '~' : '`', static_cast<uint32_t>(bits >> 2)};
}

std::optional<Fence> LineInfo::fence_in() const {
    return unpack_fence(fence_in_bits);
}

std::optional<Fence> LineInfo::fence_out() const {
    return unpack_fence(fence_out_bits);
}

std::optional<Heading> LineInfo::heading() const {
    if (heading_level == 0) return std::nullopt;
    // The same cut analyse_line made: leading spaces, then the hashes.
    std::string_view t = text.view();
    size_t spaces = 0;
    while (spaces < t.size() && t[spaces] == ' ') ++spaces;
    return Heading{heading_level, heading_text(t.substr(spaces + heading_level))};
}

LineInfo analyse_line(LineText text, const std::optional<Fence>& before) {
    LineInfo info;
    info.fence_in_bits = pack_fence(before);
    std::optional<Fence> state = before;
    std::string_view t = text.view();
    size_t spaces = 0;
    while (spaces < t.size() && t[spaces] == ' ') ++spaces;
    std::string_view r = t.substr(spaces);
    if (!r.empty()) {
        if (spaces <= 3 && (r[0] == '`' || r[0] == '~')) {
            size_t run = 0;
            while (run < r.size() && r[run] == r[0]) ++run;
            if (run >= 3) {
                if (!state) {
                    state = Fence{r[0], static_cast<uint32_t>(run)};  // run <= kLineInfoChars
                } else if (state->ch == r[0] && run >= state->len && is_blank(r.substr(run))) {
                    state.reset();
                }
            }
        }
        if (!before) {
            size_t hashes = 0;
            while (hashes < r.size() && r[hashes] == '#') ++hashes;
            if (hashes >= 1 && hashes <= 6 && hashes < r.size() && r[hashes] == ' ')
                info.heading_level = static_cast<uint8_t>(hashes);
        }
    }
    info.fence_out_bits = pack_fence(state);
    info.text = std::move(text);
    return info;
}

void update_line_index(MarkdownIndex& index, const Rope& text, uint64_t from, uint64_t to) {
    const uint64_t last = text.len_lines() - 1;
    const uint64_t n = last + 1;
    from = std::min(from, last);
    const bool was_empty = index.lines.empty();
    const uint64_t m = index.lines.size();

    if (!was_empty && m != n) {
        int64_t delta = static_cast<int64_t>(n) - static_cast<int64_t>(m);
        shift_headings(index, from, delta);
        if (delta > 0) {
            index.lines.insert_n(std::min(m, from + 1), static_cast<size_t>(delta), LineInfo{});
        } else {
            // from <= n - 1, so the removed records [from + 1, from + 1 + |delta|)
            // always lie inside the old records.
            index.lines.erase_n(from + 1, static_cast<size_t>(-delta));
        }
    }
    if (was_empty) {
        // Every line from `from` on is analysed below; only the lines before
        // it keep empty records.
        index.lines = PersistentVector<LineInfo>(from, LineInfo{});
    }

    // The line before `from` ends in a lone CR that the change may have
    // joined with an LF at the start of `from` (or the change may have made
    // a CR and an LF meet by deleting what stood between them): its text
    // then gains the LF although the buffer reports the change from the next
    // line. Re-read it too.
    if (!was_empty && from > 0) {
        const LineText& prev = index.lines[from - 1].text;
        if (!prev.empty() && prev.back() == '\r') from -= 1;
    }

    Walk walk;
    walk.line = from;
    walk.to = to;
    walk.may_stop = !was_empty;
    walk.old = index.lines;
    if (from > 0 && from - 1 < index.lines.size()) walk.state = index.lines[from - 1].fence_out();
    if (walk.may_stop) walk.old_at = walk.old.iter_at(from);

    const size_t start_byte = text.line_to_byte(from);
    text.for_each_chunk(
        [&](const RopeChunk& c) -> bool {
            std::string_view s = c.text;
            size_t p = c.byte_offset < start_byte ? start_byte - c.byte_offset : 0;
            while (p < s.size()) {
                size_t q = p;
                size_t br = 0;
                while (q < s.size()) {
                    unsigned char b = static_cast<unsigned char>(s[q]);
                    // Fast test first: most bytes start no line break.
                    if ((b > 0x0D && b < 0xC2) || (b > 0xC2 && b != 0xE2) || b < 0x0A) {
                        ++q;
                        continue;
                    }
                    br = break_len(s, q);
                    if (br) break;
                    ++q;
                }
                if (q == s.size()) {
                    walk.take(s.substr(p));  // the line goes on in the next chunk
                    break;
                }
                walk.take(s.substr(p, q + br - p));  // the line with its break
                p = q + br;
                if (!walk.finish_line()) return false;
            }
            return true;
        },
        start_byte);
    if (!walk.stopped) {
        // The last line, after the last break (possibly empty).
        TSRY_CHECK(walk.line == last, "line walk lost count of the lines");
        walk.finish_line();
    }

    const uint64_t stop = walk.line;
    const size_t replaced = std::min<uint64_t>(stop, index.lines.size()) - from;
    index.lines.splice(from, replaced, std::move(walk.records));
    index.headings.replace_range(from, stop, std::move(walk.headings));
    for (size_t l = 0; l < 6; ++l)
        index.by_level[l].replace_range(from, stop, std::move(walk.levels[l]));
    TSRY_CHECK(index.lines.size() == n, "line index lost count of the lines");
}

}  // namespace tsry
