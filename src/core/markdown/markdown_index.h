// MarkdownIndex: the per-document line index of fenced code blocks and ATX
// headings, kept up to date incrementally after each edit.
//
// Tessary's own simple rules, not CommonMark: each line is judged from the
// fence state left by the line before. Every container is persistent, so a
// copy of a whole index costs a few reference-count increments and can be
// handed to another thread while the original keeps being updated.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/buffer/rope.h"
#include "core/markdown/line_text.h"
#include "core/persist/persistent_map.h"
#include "core/persist/persistent_vector.h"

namespace tsry {

// An open fenced code block.
struct Fence {
    char ch = '`';  // '`' or '~'
    // Length of the run that opened the block (chars). The run is counted in
    // a line's kept characters, so it never exceeds kLineInfoChars.
    uint32_t len = 0;
    bool operator==(const Fence&) const = default;
};

// An ATX heading. Its text views the bytes of the line's own text, so the
// heading maps of a note with hundreds of thousands of headings copy none;
// the level sits in the text's tail padding.
struct Heading {
    [[no_unique_address]] LineText text;  // trimmed, closing hashes removed
    uint8_t level = 1;                    // 1 to 6
    bool operator==(const Heading&) const = default;
};
static_assert(sizeof(void*) != 8 || sizeof(Heading) == 16, "one word pair per heading");

// What the index knows about one line. A large note has millions of lines,
// so the record is packed into 16 bytes: the text views bytes the rope holds
// (see LineText), a heading keeps only its level (its text is cut from the
// line's text again when asked for), and both fence states share one word
// with it, since a line keeps the state it starts with, opens a block from
// outside or closes the one it is in.
struct LineInfo {
    // First 512 chars of the line, its break included if within. The state
    // word sits in the text's tail padding.
    [[no_unique_address]] LineText text;
    uint16_t state = 0;  // line_state of the fences and the heading level

    uint8_t heading_level() const;  // 1 to 6 when the line is an ATX heading, else 0
    std::optional<Heading> heading() const;
    std::optional<Fence> fence_in() const;              // absent: outside a block
    std::optional<Fence> fence_out() const;             // the state the next line starts from
    bool in_fence() const { return (state & 1) != 0; }  // fence_in present
    bool operator==(const LineInfo&) const = default;
};

// Characters of a line that the index keeps.
inline constexpr uint64_t kLineInfoChars = 512;
// The most bytes those characters take in UTF-8.
inline constexpr uint32_t kLineInfoBytes = kLineInfoChars * 4;
static_assert(kLineInfoChars < (1u << 13), "a fence run must fit line_state's bits");
static_assert(kLineInfoBytes <= LineText::kMaxBytes, "a kept line must fit a LineText");
static_assert(sizeof(void*) != 8 || sizeof(LineInfo) == 16, "one record per line: keep it small");

// The state word of a line: the fence before it, the fence after it (a line
// inside a block keeps it or closes it; one outside may open one) and the
// heading level (only outside blocks). A combination no line can have is an
// invariant failure.
uint16_t line_state(const std::optional<Fence>& in, const std::optional<Fence>& out,
                    uint8_t heading_level);

using HeadingMap = PersistentMap<uint64_t, Heading>;  // line -> heading
// The lines of the headings of one level: what a collapsed heading hides
// ends at the next of its own or a higher level. Only the keys are needed.
using LevelMap = PersistentMap<uint64_t, KeyOnly>;
static_assert(sizeof(LevelMap::Entry) == sizeof(uint64_t), "a level map holds its keys alone");
using LevelMaps = std::array<LevelMap, 6>;  // index 0 is level 1

struct MarkdownIndex {
    PersistentVector<LineInfo> lines;  // one record per line of the text, in order
    HeadingMap headings;               // every ATX heading outside fenced blocks
    LevelMaps by_level;                // the same headings split by level (1 to 6)
    bool operator==(const MarkdownIndex&) const = default;
};

// The six empty per-level heading maps.
LevelMaps new_index_maps();

// Brings index up to date with text after a change that touched the lines
// [from, to) (a buffer's changed_from and changed_to). For a whole text pass
// 0 and the line count. Stops early at the first line at or after `to` whose
// record comes out unchanged. The line before `from` is read again when it
// ends in a lone CR, since an LF at the start of `from` joins that break.
void update_line_index(MarkdownIndex& index, const Rope& text, uint64_t from, uint64_t to);

// The record of one line judged after the fence state `before` (exposed for
// tests and for callers that analyse a single line).
LineInfo analyse_line(LineText text, const std::optional<Fence>& before);

}  // namespace tsry
