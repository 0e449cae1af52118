// Building and incrementally updating the Markdown line index.
#include "core/markdown/markdown_index.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/byte_order_mark.h"
#include "base/check.h"
#include "core/persist/leaf_pages.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Heading text: trimmed, then every trailing '#' removed, then trimmed again
// (a part of rest).
std::string_view heading_text(std::string_view rest) {
    rest = trim(rest);
    while (!rest.empty() && rest.back() == '#') rest.remove_suffix(1);
    return trim(rest);
}

// The state word of a line (see line_state): bit 0 set when a fence is open
// before the line, bit 1 when the line changes the state; bits 2 to 15 the
// heading level (no fence at all) or the one fence involved, as its run
// length and a bit for tildes.
constexpr uint16_t kInside = 1;  // open before and after
constexpr uint16_t kOpens = 2;   // none before, open after
constexpr uint16_t kCloses = 3;  // open before, none after

uint16_t fence_payload(const Fence& f) {
    TSRY_CHECK(f.len < (1u << 13), "fence run too long to pack");
    return static_cast<uint16_t>((f.len << 1 | (f.ch == '~' ? 1 : 0)) << 2);
}

Fence payload_fence(uint16_t state) {
    uint16_t p = state >> 2;
    return Fence{(p & 1) ? '~' : '`', static_cast<uint32_t>(p >> 1)};
}

// The fence state the next line starts from.
std::optional<Fence> fence_after(uint16_t state) {
    uint16_t kind = state & 3;
    if (kind != kInside && kind != kOpens) return std::nullopt;
    return payload_fence(state);
}

// The heading of a line judged one of the given level: the same cut as
// judge_line's, leading spaces and the hashes, then the text trimmed; its
// text is a slice of the line's.
Heading heading_of(const LineText& line, uint8_t level) {
    const std::string_view whole = line.view();
    // Only the text's first line is judged with a byte-order mark passed
    // over; a heading line that begins with one is that line.
    const std::string_view t = after_byte_order_mark(whole);
    size_t spaces = 0;
    while (spaces < t.size() && t[spaces] == ' ') ++spaces;
    const std::string_view h = heading_text(t.substr(spaces + level));
    return Heading{line.slice(static_cast<size_t>(h.data() - whole.data()), h.size()), level};
}

// Judges the line t after the fence state before: its state word.
uint16_t judge_line(std::string_view t, const std::optional<Fence>& before) {
    size_t spaces = 0;
    while (spaces < t.size() && t[spaces] == ' ') ++spaces;
    std::string_view r = t.substr(spaces);
    if (r.empty()) return before ? kInside | fence_payload(*before) : 0;
    const char c = r[0];
    if (spaces <= 3 && (c == '`' || c == '~')) {
        size_t run = 1;
        while (run < r.size() && r[run] == c) ++run;
        if (run >= 3) {
            if (!before) return kOpens | fence_payload(Fence{c, static_cast<uint32_t>(run)});
            if (before->ch == c && run >= before->len && is_blank(r.substr(run)))
                return kCloses | fence_payload(*before);
        }
    }
    if (before) return kInside | fence_payload(*before);
    if (c != '#') return 0;
    size_t hashes = 1;
    while (hashes < r.size() && r[hashes] == '#') ++hashes;
    if (hashes <= 6 && hashes < r.size() && r[hashes] == ' ')
        return static_cast<uint16_t>(hashes << 2);
    return 0;
}

// Bit i set when byte i of the 16 at p may begin a line break: LF, VT, FF,
// CR, or the lead byte of NEL (C2) or of LS and PS (E2).
#if defined(__SSE2__)
unsigned break_candidates(const char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
    __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(3)), t);
    __m128i c2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2)));
    __m128i e2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(controls, _mm_or_si128(c2, e2))));
}
#endif

bool may_begin_break(unsigned char b) {
    return (b >= 0x0A && b <= 0x0D) || b == 0xC2 || b == 0xE2;
}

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

// The first line break in s at or after byte p: its offset and length, or
// (s.size(), 0) when the line goes on past s. Chunks never split a break, so
// a break found here is whole.
struct Break {
    size_t at;
    size_t len;
};
Break next_break(std::string_view s, size_t p) {
    const char* d = s.data();
#if defined(__SSE2__)
    while (p + 16 <= s.size()) {
        unsigned m = break_candidates(d + p);
        while (m) {
            size_t q = p + static_cast<size_t>(__builtin_ctz(m));
            if (size_t len = break_len(s, q)) return {q, len};
            m &= m - 1;
        }
        p += 16;
    }
#endif
    for (; p < s.size(); ++p) {
        if (!may_begin_break(static_cast<unsigned char>(d[p]))) continue;
        if (size_t len = break_len(s, p)) return {p, len};
    }
    return {s.size(), 0};
}

// Characters of valid UTF-8 s.
size_t count_chars(std::string_view s) {
    size_t chars = 0;
    for (char b : s) chars += !is_continuation(static_cast<unsigned char>(b));
    return chars;
}

// The kept text of the line being read. While its bytes lie one after
// another in one text block it is a view of them; once a piece comes from
// elsewhere (a chunk the rope holds itself, another block) it is copied.
struct KeptText {
    LineTextViews views;
    LineTextWriter copies{kLineInfoBytes};
    const TextBlock* block = nullptr;  // the block viewed, while not copying
    const char* start = nullptr;       // first byte viewed
    size_t bytes = 0;                  // bytes kept (viewed or copied)
    bool copying = false;

    std::string_view kept() const {
        return copying ? copies.current() : std::string_view(start, bytes);
    }

    void add(std::string_view seg, const TextBlock* seg_block) {
        if (seg.empty()) return;
        if (!copying) {
            if (bytes == 0 && seg_block) {
                block = seg_block;
                start = seg.data();
                bytes = seg.size();
                return;
            }
            if (bytes > 0 && seg_block == block && seg.data() == start + bytes) {
                bytes += seg.size();
                return;
            }
            if (bytes > 0) copies.append(std::string_view(start, bytes));
            copying = true;
        }
        copies.append(seg);
        bytes += seg.size();
    }

    LineText seal() {
        LineText t;
        if (copying)
            t = copies.seal();
        else if (bytes > 0)
            t = views.view(block, static_cast<size_t>(start - block->data()), bytes);
        bytes = 0;
        copying = false;
        return t;
    }
};

// Walks the lines of the text from one line on, analysing each and
// collecting the new records and headings, until the early stop.
struct Walk {
    uint64_t line = 0;                                  // the line being read
    uint64_t to = 0;                                    // lines from here on may stop the walk
    bool may_stop = false;                              // compare with the old records
    std::optional<Fence> state;                         // fence state before `line`
    PersistentVector<LineInfo> old;                     // the records to compare with
    PersistentVector<LineInfo>::const_iterator old_at;  // old record of `line`
    PersistentVector<LineInfo>::Builder records;        // new records from the first line on
    HeadingMap::Builder headings;                       // new headings, in line order
    std::array<LevelMap::Builder, 6> levels;
    uint64_t end = UINT64_MAX;  // the walk ends before this line (a part of a whole text)
    bool stopped = false;       // by the early stop or at `end`

    KeptText cur;       // text of the line being read, at most kLineInfoChars
    bool full = false;  // it holds kLineInfoChars already

    // Keeps the part of seg (a piece of the line, in one chunk) that still
    // fits in the line's kept characters.
    void take(std::string_view seg, const TextBlock* block) {
        if (full) return;
        // A character takes at least one byte: below the limit in bytes
        // there is no need to count them.
        if (cur.bytes + seg.size() > kLineInfoChars) {
            size_t room = kLineInfoChars - count_chars(cur.kept());
            size_t k = 0;
            size_t chars = 0;
            while (k < seg.size() && chars < room) {
                unsigned char b = static_cast<unsigned char>(seg[k]);
                k += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                ++chars;
            }
            full = chars == room;
            seg = seg.substr(0, k);
        }
        cur.add(seg, block);
    }

    // Finishes the current line; false when the walk stops before it.
    bool finish_line() {
        LineText text = cur.seal();
        full = false;
        // A note saved with a byte-order mark begins with it: its first
        // line is read as the line after the mark.
        const std::string_view read = line == 0 ? after_byte_order_mark(text.view()) : text.view();
        uint16_t judged = judge_line(read, state);
        if (may_stop && line >= to && old_at->state == judged && old_at->text == text) {
            stopped = true;
            return false;
        }
        if ((judged & 3) == 0 && judged != 0) {  // a heading (see line_state)
            Heading heading = heading_of(text, static_cast<uint8_t>(judged >> 2));
            levels[heading.level - 1].emplace_back(line, KeyOnly{});
            headings.emplace_back(line, std::move(heading));
        }
        state = fence_after(judged);
        records.emplace_back(std::move(text), judged);
        ++line;
        if (may_stop) ++old_at;
        if (line == end) {
            stopped = true;
            return false;
        }
        return true;
    }

    // Reads the lines of the text from byte start_byte (the start of
    // `line`) until the early stop or the end.
    void run(const Rope& text, size_t start_byte) {
        text.for_each_chunk(
            [&](const RopeChunk& c) -> bool {
                std::string_view s = c.text;
                size_t p = c.byte_offset < start_byte ? start_byte - c.byte_offset : 0;
                while (p < s.size()) {
                    Break br = next_break(s, p);
                    if (br.len == 0) {
                        take(s.substr(p), c.block);  // the line goes on in the next chunk
                        break;
                    }
                    take(s.substr(p, br.at + br.len - p), c.block);  // the line with its break
                    p = br.at + br.len;
                    if (!finish_line()) return false;
                }
                return true;
            },
            start_byte);
    }
};

// A whole text is read in parts on several threads once it is this large,
// in parts of at least this many bytes.
constexpr size_t kPartBytes = size_t{4} << 20;
constexpr size_t kMaxParts = 6;

// The index of a whole text. A large text is cut at line starts into parts
// that threads read at once, each as if no fence were open before it; the
// parts' records and headings are then joined in order, and a part that did
// start inside a fenced block is read again from its first line with the
// fence open, up to the first line whose record comes out unchanged (where
// the block's end brings both readings together).
MarkdownIndex analyse_whole_text(const Rope& text) {
    const uint64_t n = text.len_lines();
    size_t parts = std::clamp<size_t>(text.len_bytes() / kPartBytes, 1, kMaxParts);
    parts = std::min<size_t>(parts, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<uint64_t> starts{0};  // first line of each part
    for (size_t k = 1; k < parts; ++k) {
        uint64_t line = text.byte_to_line(text.len_bytes() / parts * k);
        if (line > starts.back()) starts.push_back(line);
    }
    std::vector<Walk> walks(starts.size());
    auto read_part = [&](size_t k) {
        // The records and headings of a part are tens of MB of fresh leaves.
        LeafPagesScope pages;
        Walk& w = walks[k];
        w.line = starts[k];
        if (k + 1 < starts.size()) w.end = starts[k + 1];
        w.run(text, text.line_to_byte(starts[k]));
        if (!w.stopped) {
            TSRY_CHECK(w.line == n - 1, "line walk lost count of the lines");
            w.finish_line();  // the last line, after the last break (possibly empty)
        }
    };
    {
        std::vector<std::thread> threads;
        try {
            for (size_t k = 1; k < walks.size(); ++k) threads.emplace_back(read_part, k);
        } catch (const std::system_error&) {
            invariant_failed("cannot start a Markdown analysis thread");
        }
        read_part(0);
        for (std::thread& t : threads) t.join();
    }

    // The parts' leaves are joined as they are: no record or heading is
    // moved again.
    MarkdownIndex index;
    PersistentVector<LineInfo>::Builder records = std::move(walks[0].records);
    HeadingMap::Builder headings = std::move(walks[0].headings);
    std::array<LevelMap::Builder, 6> levels = std::move(walks[0].levels);
    for (size_t k = 1; k < walks.size(); ++k) {
        records.append(std::move(walks[k].records));
        headings.append(std::move(walks[k].headings));
        for (size_t l = 0; l < 6; ++l) levels[l].append(std::move(walks[k].levels[l]));
    }
    walks.clear();
    index.lines.splice(0, 0, std::move(records));
    index.headings = HeadingMap::from_builder(std::move(headings));
    for (size_t l = 0; l < 6; ++l) index.by_level[l] = LevelMap::from_builder(std::move(levels[l]));
    TSRY_CHECK(index.lines.size() == n, "line index lost count of the lines");

    for (size_t k = 1; k < starts.size(); ++k) {
        if (index.lines[starts[k] - 1].fence_out())
            update_line_index(index, text, starts[k], starts[k] + 1);
    }
    return index;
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
        levels[it->second.level - 1].emplace_back(key, KeyOnly{});
    }
    index.headings.replace_tail(from, std::move(tail));
    for (size_t l = 0; l < 6; ++l) index.by_level[l].replace_tail(from, std::move(levels[l]));
}

}  // namespace

LevelMaps new_index_maps() {
    return LevelMaps{};
}

uint16_t line_state(const std::optional<Fence>& in, const std::optional<Fence>& out,
                    uint8_t heading_level) {
    TSRY_CHECK(heading_level <= 6 && (heading_level == 0 || (!in && !out)),
               "a heading outside every fence only");
    if (!in && !out) return static_cast<uint16_t>(heading_level << 2);
    if (in && out) {
        TSRY_CHECK(*in == *out, "a line inside a block keeps its fence or closes it");
        return kInside | fence_payload(*in);
    }
    return out ? kOpens | fence_payload(*out) : kCloses | fence_payload(*in);
}

uint8_t LineInfo::heading_level() const {
    return (state & 3) == 0 ? static_cast<uint8_t>(state >> 2) : 0;
}

std::optional<Fence> LineInfo::fence_in() const {
    if (!in_fence()) return std::nullopt;
    return payload_fence(state);
}

std::optional<Fence> LineInfo::fence_out() const {
    return fence_after(state);
}

std::optional<Heading> LineInfo::heading() const {
    uint8_t level = heading_level();
    if (level == 0) return std::nullopt;
    return heading_of(text, level);
}

LineInfo analyse_line(LineText text, const std::optional<Fence>& before) {
    uint16_t judged = judge_line(text.view(), before);
    return LineInfo{std::move(text), judged};
}

void update_line_index(MarkdownIndex& index, const Rope& text, uint64_t from, uint64_t to) {
    const uint64_t last = text.len_lines() - 1;
    const uint64_t n = last + 1;
    from = std::min(from, last);
    const bool was_empty = index.lines.empty();
    const uint64_t m = index.lines.size();

    // A walk over every line that no record can stop (a full analysis, or a
    // reload's) leaves nothing of the old index: the records and the heading
    // maps are built afresh, with no shifting or splicing of the old ones.
    if (from == 0 && to >= n) {
        index = analyse_whole_text(text);
        return;
    }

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

    walk.run(text, text.line_to_byte(from));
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
