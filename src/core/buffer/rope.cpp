// Rope: the public operations over the tree of rope_tree.cpp. Queries descend
// by one of the three counts (bytes, characters, line breaks) and finish with
// a scan inside one chunk.
#include "core/buffer/rope.h"

#include <algorithm>
#include <vector>

#include "base/check.h"
#include "base/utf8.h"
#include "core/buffer/rope_node.h"

namespace tsry {

using namespace rope_detail;

namespace {

// The leaf found by a descent, plus the summed counts of every leaf to its left; callers subtract
// before.bytes, before.chars or before.breaks to turn a whole-rope index into one local to
// leaf->text.
struct Found {
    const Leaf* leaf = nullptr;
    Summary before;  // counts of everything left of the leaf
};

// The leaf holding position `value` of the count `m` (bytes or chars); an
// index equal to the total lands in the last leaf.
Found find(const Node* n, size_t value, size_t Summary::*m) {
    Found f;
    while (n->height > 0) {
        const Inner& in = as_inner(*n);
        uint32_t i = 0;
        // The i + 1 < in.count bound keeps the last child as the fallback, and >= sends an index
        // on a child boundary to the later child. With child counts 10 and 10, value 10 lands at
        // offset 0 of the second child and value 20 at offset 10 of it, its end.
        while (i + 1 < in.count && value >= in.child_sum[i].*m) {
            value -= in.child_sum[i].*m;
            f.before += in.child_sum[i];
            ++i;
        }
        n = in.child[i].get();
    }
    f.leaf = &as_leaf(*n);
    return f;
}

// The leaf holding the k-th line break (1 <= k <= breaks).
Found find_break(const Node* n, size_t k) {
    Found f;
    while (n->height > 0) {
        const Inner& in = as_inner(*n);
        uint32_t i = 0;
        // Strict > keeps the k-th break in the child whose running break count first reaches k.
        // With child break counts 3 and 2, k = 3 stays in child 0 and k = 4 becomes break 1 of
        // child 1.
        while (i + 1 < in.count && k > in.child_sum[i].breaks) {
            k -= in.child_sum[i].breaks;
            f.before += in.child_sum[i];
            ++i;
        }
        n = in.child[i].get();
    }
    f.leaf = &as_leaf(*n);
    return f;
}

// Appends every leaf's text in document order; operator== walks the two lists side by side.
void collect_leaves(const Node* n, std::vector<std::string_view>& out) {
    if (n->height == 0) {
        out.push_back(as_leaf(*n).text);
        return;
    }
    const Inner& in = as_inner(*n);
    for (uint32_t i = 0; i < in.count; ++i) collect_leaves(in.child[i].get(), out);
}

size_t node_bytes_rec(const Node* n) {
    if (n->height == 0) {
        const Leaf& l = as_leaf(*n);
        // A leaf whose text points into its own string is charged that string's capacity plus its
        // terminator; otherwise only the viewed byte count is added.
        bool own = l.text.data() == l.own.data();
        return sizeof(Leaf) + (own ? l.own.capacity() + 1 : l.text.size());
    }
    const Inner& in = as_inner(*n);
    size_t total = sizeof(Inner);
    for (uint32_t i = 0; i < in.count; ++i) total += node_bytes_rec(in.child[i].get());
    return total;
}

}  // namespace

// Lets this file's free helpers read a rope's private root and wrap a built node into a Rope.
struct RopeAccess {
    static const NodePtr& root(const Rope& r) { return r.root_; }
    static Rope make(NodePtr n) {
        Rope r;
        r.root_ = std::move(n);
        return r;
    }
};

Rope::Rope() = default;

Rope Rope::from_text(std::string_view utf8) {
    return RopeAccess::make(build(utf8));  // validates as it cuts
}

Rope Rope::from_valid_text(std::string_view utf8) {
    return RopeAccess::make(build_valid(utf8));
}

std::optional<Rope> Rope::from_block(TextBlockRef block, size_t at, size_t len) {
    std::optional<NodePtr> root = build_over_block(std::move(block), at, len);
    if (!root) return std::nullopt;
    return RopeAccess::make(std::move(*root));
}

size_t Rope::len_chars() const {
    return root_ ? root_->sum.chars : 0;
}
size_t Rope::len_bytes() const {
    return root_ ? root_->sum.bytes : 0;
}
size_t Rope::len_lines() const {
    // The empty rope has one line, and each break adds one.
    return (root_ ? root_->sum.breaks : 0) + 1;
}

char32_t Rope::char_at(size_t char_idx) const {
    TSRY_CHECK(char_idx < len_chars(), "Rope::char_at: index out of range");
    Found f = find(root_.get(), char_idx, &Summary::chars);
    std::string_view s = f.leaf->text;
    // The local character index is converted to a byte offset inside the leaf, which utf8_decode
    // then reads.
    size_t off = char_to_byte_in(s, char_idx - f.before.chars);
    return utf8_decode(s, off);
}

size_t Rope::char_to_byte(size_t char_idx) const {
    TSRY_CHECK(char_idx <= len_chars(), "Rope::char_to_byte: index out of range");
    if (!root_) return 0;
    Found f = find(root_.get(), char_idx, &Summary::chars);
    return f.before.bytes + char_to_byte_in(f.leaf->text, char_idx - f.before.chars);
}

size_t Rope::byte_to_char(size_t byte_off) const {
    TSRY_CHECK(byte_off <= len_bytes(), "Rope::byte_to_char: offset out of range");
    if (!root_) return 0;
    Found f = find(root_.get(), byte_off, &Summary::bytes);
    std::string_view s = f.leaf->text;
    size_t local = byte_off - f.before.bytes;
    // A local offset on a continuation byte would split a character, so only lead bytes or the
    // leaf's end are accepted.
    TSRY_CHECK(local == s.size() || (static_cast<unsigned char>(s[local]) & 0xC0) != 0x80,
               "Rope::byte_to_char: offset inside a character");
    return f.before.chars + utf8_char_count(s.substr(0, local));
}

size_t Rope::char_to_line(size_t char_idx) const {
    TSRY_CHECK(char_idx <= len_chars(), "Rope::char_to_line: index out of range");
    if (!root_) return 0;
    Found f = find(root_.get(), char_idx, &Summary::chars);
    std::string_view s = f.leaf->text;
    // Breaks before the leaf plus breaks inside it that come before the local character.
    return f.before.breaks + locate_char(s, char_idx - f.before.chars).breaks;
}

size_t Rope::byte_to_line(size_t byte_off) const {
    TSRY_CHECK(byte_off <= len_bytes(), "Rope::byte_to_line: offset out of range");
    if (!root_) return 0;
    Found f = find(root_.get(), byte_off, &Summary::bytes);
    return f.before.breaks + count_breaks(f.leaf->text, byte_off - f.before.bytes);
}

size_t Rope::line_to_char(size_t line) const {
    TSRY_CHECK(line <= len_lines(), "Rope::line_to_char: line out of range");
    if (line == 0) return 0;
    if (line == len_lines()) return len_chars();
    Found f = find_break(root_.get(), line);
    std::string_view s = f.leaf->text;
    // Line k starts just after the k-th break, so the end of that break inside the leaf gives the
    // byte start of the line.
    size_t end = break_end(s, line - f.before.breaks);
    return f.before.chars + utf8_char_count(s.substr(0, end));
}

size_t Rope::line_to_byte(size_t line) const {
    TSRY_CHECK(line <= len_lines(), "Rope::line_to_byte: line out of range");
    if (line == 0) return 0;
    if (line == len_lines()) return len_bytes();
    Found f = find_break(root_.get(), line);
    return f.before.bytes + break_end(f.leaf->text, line - f.before.breaks);
}

std::optional<size_t> Rope::next_line_byte(size_t byte_off, size_t limit) const {
    TSRY_CHECK(byte_off <= len_bytes(), "Rope::next_line_byte: offset out of range");
    std::optional<size_t> next;
    // Preset for the last line: when no break is found, the answer is the rope's end, but only if
    // that end is within limit.
    if (len_bytes() <= limit) next = len_bytes();
    for_each_chunk(
        [&](const RopeChunk& c) {
            // Chunks that start past limit cannot hold an answer; stopping leaves next as preset.
            if (c.byte_offset > limit) return false;
            const size_t from =
                std::min(byte_off > c.byte_offset ? byte_off - c.byte_offset : 0, c.text.size());
            // One byte past the limit: a CR there is told from a CR LF.
            const size_t room = limit - c.byte_offset;
            const size_t to = room < c.text.size() ? room + 1 : c.text.size();
            // to - std::min(from, to) gives an empty piece rather than wrapping when from is past
            // to; end == 0 means no break in the piece, so the walk goes on to the next chunk.
            const size_t end = first_break_end(c.text.substr(from, to - std::min(from, to)));
            if (end == 0) return true;
            const size_t at = c.byte_offset + from + end;
            // A break found in the one byte read past limit ends past limit, so the answer is
            // nullopt, not that position.
            next = at <= limit ? std::optional<size_t>(at) : std::nullopt;
            return false;
        },
        byte_off);
    return next;
}

Rope Rope::slice(size_t char_start, size_t char_end) const {
    TSRY_CHECK(char_start <= char_end && char_end <= len_chars(),
               "Rope::slice: range out of range");
    if (char_start == char_end) return Rope();
    // A range inside one chunk (the common case: what one edit removes) is
    // copied out directly.
    Found f = find(root_.get(), char_start, &Summary::chars);
    // The fast path applies only when char_end also falls within the leaf that holds char_start.
    if (char_end - f.before.chars <= f.leaf->sum.chars) {
        std::string_view t = f.leaf->text;
        size_t a = char_to_byte_in(t, char_start - f.before.chars);
        // b is the byte end of the range in the leaf, found by counting char_end - char_start
        // characters on from a.
        size_t b = char_to_byte_in(t, char_end - char_start, a);
        return RopeAccess::make(make_leaf(std::string(t.substr(a, b - a))));
    }
    size_t a = char_to_byte(char_start);
    size_t b = char_to_byte(char_end);
    // prefix is cut first at b so that a, which is at most b, is still a valid offset in the
    // shorter tree handed to suffix.
    return RopeAccess::make(suffix(prefix(root_, b), a));
}

void Rope::append(const Rope& other) {
    root_ = join(root_, other.root_);
}

void Rope::append(std::string_view utf8) {
    append(from_text(utf8));
}

void Rope::insert(size_t char_idx, const Rope& text) {
    replace(char_idx, char_idx, text);
}

void Rope::remove(size_t char_start, size_t char_end) {
    replace(char_start, char_end, Rope());
}

bool Rope::replace_in_chunk(size_t char_start, size_t char_end, const Rope& text,
                            InLeafEdit* seen) {
    // An empty rope or text longer than kMaxLeaf cannot be handled inside one leaf, and returning
    // false leaves the rope unchanged for replace's general path.
    if (!root_ || text.len_bytes() > kMaxLeaf) return false;
    // Small insertions are one chunk already (or nothing).
    std::string joined;
    std::string_view ins;
    if (text.root_ && text.root_->height == 0) {
        ins = as_leaf(*text.root_).text;
    } else if (text.root_) {
        // A multi-leaf insertion is flattened to one string so the leaf edit receives a single
        // view.
        joined = text.to_string();
        ins = joined;
    }
    // In-place changes need ins to lie outside this rope's own nodes: it
    // points into text's single chunk, which is ours only when text is us.
    NodePtr fast = edit_inside_leaf(root_, char_start, char_end, ins, seen, text.root_ != root_);
    if (!fast) return false;
    root_ = std::move(fast);
    return true;
}

void Rope::replace(size_t char_start, size_t char_end, const Rope& text) {
    TSRY_CHECK(char_start <= char_end && char_end <= len_chars(),
               "Rope::replace: range out of range");
    if (char_start == char_end && text.empty()) return;
    if (replace_in_chunk(char_start, char_end, text, nullptr)) return;
    size_t a = char_to_byte(char_start);
    // An empty range reuses a and saves a second descent.
    size_t b = char_start == char_end ? a : char_to_byte(char_end);
    // The general path splits at the two byte offsets and joins left, text and right.
    NodePtr left = root_ ? prefix(root_, a) : nullptr;
    NodePtr right = root_ ? suffix(root_, b) : nullptr;
    root_ = join(join(left, text.root_), right);
}

RopeReplaced Rope::replace_tracked(size_t char_start, size_t char_end, const Rope& text) {
    TSRY_CHECK(char_start <= char_end && char_end <= len_chars(),
               "Rope::replace_tracked: range out of range");
    InLeafEdit seen;
    if (!(char_start == char_end && text.empty()) &&
        replace_in_chunk(char_start, char_end, text, &seen)) {
        // The leaf edit reports the removed bytes itself; an empty string leaves removed as the
        // empty rope.
        Rope removed;
        if (!seen.removed.empty()) removed.root_ = make_leaf(std::move(seen.removed));
        return {std::move(removed), seen.start_line, seen.end_line};
    }
    RopeReplaced out;
    // start_line and removed are taken before replace changes the rope, and end_line only after
    // it.
    out.start_line = char_to_line(char_start);
    out.removed = slice(char_start, char_end);
    replace(char_start, char_end, text);
    out.end_line = char_to_line(char_start + text.len_chars());
    return out;
}

Rope Rope::concat(const Rope& a, const Rope& b) {
    return RopeAccess::make(join(a.root_, b.root_));
}

std::string Rope::to_string() const {
    std::string out;
    // The final size is known, so one reservation covers every chunk appended.
    out.reserve(len_bytes());
    for_each_chunk([&](const RopeChunk& c) { out += c.text; });
    return out;
}

std::string Rope::slice_string(size_t char_start, size_t char_end) const {
    TSRY_CHECK(char_start <= char_end && char_end <= len_chars(),
               "Rope::slice_string: range out of range");
    if (char_start == char_end) return {};
    size_t a = char_to_byte(char_start);
    size_t b = char_to_byte(char_end);
    std::string out;
    out.reserve(b - a);
    for_each_chunk(
        [&](const RopeChunk& c) {
            // Only the first chunk can start before a, so lo trims it; hi clamps the chunk that
            // holds b.
            size_t lo = a > c.byte_offset ? a - c.byte_offset : 0;
            size_t hi = std::min(c.text.size(), b - c.byte_offset);
            out.append(c.text.substr(lo, hi - lo));
            // Returning false once a chunk reaches b stops the walk, so no later chunk sees b -
            // c.byte_offset wrap.
            return c.byte_offset + c.text.size() < b;
        },
        a);
    return out;
}

bool Rope::operator==(const Rope& other) const {
    if (len_bytes() != other.len_bytes() || len_chars() != other.len_chars()) return false;
    // Equal roots share every node, so the text is the same without reading it.
    if (root_ == other.root_) return true;
    std::vector<std::string_view> x, y;
    collect_leaves(root_.get(), x);
    collect_leaves(other.root_.get(), y);
    // Walks both leaf lists at once, comparing the overlap of the current pieces, since the two
    // ropes may cut the text at different places. For x = "ab","c" and y = "a","bc" it compares
    // "a", then "b", then "c". Equal byte totals make both lists end together.
    size_t i = 0, j = 0, oi = 0, oj = 0;
    while (i < x.size() && j < y.size()) {
        size_t n = std::min(x[i].size() - oi, y[j].size() - oj);
        if (x[i].compare(oi, n, y[j].substr(oj, n)) != 0) return false;
        oi += n;
        oj += n;
        if (oi == x[i].size()) ++i, oi = 0;
        if (oj == y[j].size()) ++j, oj = 0;
    }
    return true;
}

namespace {

// at carries the counts of everything already passed, which give each chunk its byte, character
// and line offsets; a false from cb is passed up so the whole walk stops.
bool visit_rec(const Node* n, size_t from, Summary& at, bool (*cb)(void*, const RopeChunk&),
               void* ctx) {
    if (n->height == 0) {
        const Leaf& l = as_leaf(*n);
        RopeChunk c{l.text, at.bytes, at.chars, at.breaks, l.block};
        at += l.sum;
        return cb(ctx, c);
    }
    const Inner& in = as_inner(*n);
    for (uint32_t i = 0; i < in.count; ++i) {
        const Summary& s = in.child_sum[i];
        // A child ending exactly at from is skipped, so the chunk starting at from comes first;
        // the last child is never skipped, so a from inside the tree always reaches a leaf.
        if (at.bytes + s.bytes <= from && i + 1 < in.count) {
            at += s;  // wholly before the first chunk wanted
            continue;
        }
        if (!visit_rec(in.child[i].get(), from, at, cb, ctx)) return false;
    }
    return true;
}

}  // namespace

void Rope::for_each_chunk_impl(ChunkCallback cb, void* ctx, size_t from_byte) const {
    TSRY_CHECK(from_byte <= len_bytes(), "Rope::for_each_chunk: offset out of range");
    // A from_byte equal to a non-zero length lies in no chunk, so nothing is visited; without this
    // the last-child rule in visit_rec would still call f on the final chunk.
    if (!root_ || (from_byte == len_bytes() && from_byte > 0)) return;
    Summary at;
    visit_rec(root_.get(), from_byte, at, cb, ctx);
}

size_t Rope::node_bytes() const {
    return root_ ? node_bytes_rec(root_.get()) : 0;
}

// --- character iteration

Rope::CharIter Rope::chars_from(size_t char_idx) const {
    TSRY_CHECK(char_idx <= len_chars(), "Rope::chars_from: index out of range");
    CharIter it;
    it.root_ = root_;
    it.pos_ = char_idx;
    it.end_ = len_chars();
    // At char_idx == len_chars() no chunk is looked up, and the iterator starts already done.
    if (char_idx < it.end_) {
        Found f = find(root_.get(), char_idx, &Summary::chars);
        it.chunk_ = f.leaf->text;
        it.chunk_char_ = f.before.chars;
        it.off_ = char_to_byte_in(it.chunk_, char_idx - f.before.chars);
    }
    return it;
}

bool Rope::CharIter::done() const {
    return pos_ >= end_;
}

char32_t Rope::CharIter::get() const {
    TSRY_CHECK(pos_ < end_, "Rope::CharIter::get past the end");
    size_t off = off_;
    return utf8_decode(chunk_, off);
}

size_t Rope::CharIter::pos() const {
    return pos_;
}

void Rope::CharIter::next() {
    TSRY_CHECK(pos_ < end_, "Rope::CharIter::next past the end");
    // The lead byte's sequence length gives the step; chunks hold whole sequences, so off_ lands
    // exactly on chunk_.size() at a chunk's end.
    off_ += utf8_seq_len(static_cast<unsigned char>(chunk_[off_]));
    ++pos_;
    if (off_ == chunk_.size() && pos_ < end_) {
        // The next chunk is found by a fresh descent from the root that this iterator keeps alive,
        // one descent per chunk crossed.
        Found f = find(root_.get(), pos_, &Summary::chars);
        chunk_ = f.leaf->text;
        chunk_char_ = f.before.chars;
        off_ = 0;
    }
}

}  // namespace tsry
